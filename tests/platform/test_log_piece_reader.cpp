// SPDX-License-Identifier: MIT
#include "LogPieceReader.h"
#include "ReadUnlessBeingWritten.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t Piece = LogPieceReader::PieceSize;

// The pieces, taken until the last, give the file's bytes in order; a piece's bytes are compared
// only while it is held, as the buffers take turns.
TEST(LogPieceReaderTest, ThePiecesAreTheFileInOrderUpToAShortLastOne) {
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t pieces; // the last one short of a piece, empty when the file fills its pieces
    };
    const Case cases[] = {{"empty", 0, 1},
                          {"less than a piece", 10, 1},
                          {"one piece", Piece, 2},
                          {"two pieces and a little", 2 * Piece + 3, 3},
                          {"five pieces", 5 * Piece, 6}};
    for (const Case& c : cases) {
        TemporaryFolder folder;
        const std::filesystem::path log = folder.path() / "paper.log";
        std::string text(c.size, '\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char>('a' + (i * 7 + i / Piece) % 26);
        }
        WriteFile(log, text);
        const FileOpenResult opened = OpenFileUnlessBeingWritten(log);
        ASSERT_EQ(opened.status, FileOpenResult::Status::Opened) << c.name;
        LogPieceReader reader(*opened.file);
        std::size_t offset = 0;
        std::size_t pieces = 0;
        for (;;) {
            const LogPieceReader::Piece piece = reader.Next();
            ++pieces;
            ASSERT_EQ(piece.readError, 0) << c.name;
            ASSERT_EQ(piece.bytes, std::string_view(text).substr(offset, piece.bytes.size()))
                << c.name << ", piece " << pieces;
            offset += piece.bytes.size();
            if (piece.bytes.size() < Piece) {
                break;
            }
        }
        EXPECT_EQ(offset, c.size) << c.name;
        EXPECT_EQ(pieces, c.pieces) << c.name;
    }
}

} // namespace
