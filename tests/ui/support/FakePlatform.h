// SPDX-License-Identifier: MIT
#pragma once

#include "FileChooser.h"
#include "MessageSink.h"
#include "ScreenInfo.h"
#include "ShellLauncher.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Records the reports, and the windows they were raised over, instead of showing modal boxes.
class RecordingMessages final : public MessageSink {
public:
    void ShowErrorMessage(QWidget* owner, const QString& text) override {
        errorMessages.push_back(text);
        owners.push_back(owner);
    }
    void ShowErrorReport(QWidget* owner, const QString& text) override {
        errorReports.push_back(text);
        owners.push_back(owner);
    }

    QStringList errorMessages;
    QStringList errorReports;
    // The owner of every report of both kinds, in the order shown.
    std::vector<QWidget*> owners;
};

// Records every launch and answers with a preset code.
class RecordingLauncher final : public ShellLauncher {
public:
    int ShellOpen(const ShellRequest& request) override {
        requests.push_back(request);
        if (fail) {
            fail();
        }
        return nextResult;
    }

    std::vector<ShellRequest> requests;
    int nextResult = ShellResult::Started;
    // When set, called instead of answering, so that it can throw as a launcher failing inside.
    std::function<void()> fail;
};

// Answers file dialogs from a queue; an empty queue answers "cancelled".
class ScriptedFileChooser final : public FileChooser {
public:
    std::optional<QString> ChooseFile(QWidget* owner, const FileChoice& choice) override {
        owners.push_back(owner);
        choices.push_back(choice);
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<QString>> answers;
    std::vector<QWidget*> owners;
    std::vector<FileChoice> choices;
};

// A primary screen of a chosen size and work area, and further monitors after it.
class FixedScreen final : public ScreenInfo {
public:
    std::vector<Monitor> Monitors() const override {
        std::vector<Monitor> monitors{{ToRect(screen), ToRect(workArea)}};
        monitors.insert(monitors.end(), others.begin(), others.end());
        return monitors;
    }

    QRect screen{0, 0, 1024, 768};
    QRect workArea{0, 0, 1024, 738};
    std::vector<Monitor> others;

private:
    static Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
};

// Installs the fakes for the lifetime of a test.
struct FakePlatform {
    FakePlatform();
    ~FakePlatform();

    RecordingMessages messages;
    RecordingLauncher launcher;
    ScriptedFileChooser files;
    FixedScreen screen;
};
