<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>About</name>
    <message>
        <source>Tessaro のユーザーより</source>
        <translation>From a Tessaro user</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>前回の終了時に %1 に書き込めなかった設定を %2 に保存しました</source>
        <translation>The settings that could not be written to %1 when the program last ended were saved in %2</translation>
    </message>
</context>
<context>
    <name>QtMessageSink</name>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>%1 に書き込めません</source>
        <translation>Cannot write to %1</translation>
    </message>
</context>
<context>
    <name>RunMark</name>
    <message>
        <source> 秒</source>
        <comment>after the seconds of a run&apos;s length</comment>
        <translation> s</translation>
    </message>
    <message>
        <source> 分 </source>
        <comment>after the minutes of a run&apos;s length</comment>
        <translation> min </translation>
    </message>
    <message>
        <source> 時間 </source>
        <comment>after the hours of a run&apos;s length</comment>
        <translation> h </translation>
    </message>
    <message>
        <source>実行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>成功 (警告 %1)</source>
        <translation>Succeeded (warnings: %1)</translation>
    </message>
    <message>
        <source>失敗 (%1)</source>
        <translation>Failed (%1)</translation>
    </message>
</context>
<context>
    <name>SourceEditor</name>
    <message>
        <source>ファイル&quot;%1&quot;がみつかりません.</source>
        <translation>File &quot;%1&quot; not found.</translation>
    </message>
    <message>
        <source>ファイル&quot;%1&quot;を開くエディタがみつかりません.</source>
        <translation>No editor found to open file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>エディタ&quot;%1&quot;を起動できません.</source>
        <translation>Cannot start editor &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>TConfigForm</name>
    <message>
        <source>実行ファイル (*);;バッチファイル (*.sh);;すべてのファイル (*)</source>
        <translation>Programs (*);;Shell scripts (*.sh);;All files (*)</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>実行ファイル</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>実行時引数&#x3000;( %F=ソースファイル名 )</source>
        <translation>Arguments  ( %F = source file )</translation>
    </message>
    <message>
        <source>%F = ソースファイル名
%B = %Fの拡張子を除いた部分
%E = 拡張子
    ( %F = %B . %E )</source>
        <translation>%F = source file name
%B = %F without its extension
%E = extension
    ( %F = %B . %E )</translation>
    </message>
    <message>
        <source>ログファイル閲覧</source>
        <translation>View the log file</translation>
    </message>
    <message>
        <source>拡張子：</source>
        <translation>Extension:</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>TLogEntryList</name>
    <message>
        <source>エラー</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>ボックス</source>
        <translation>Boxes</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>TLogForm</name>
    <message>
        <source>検索:</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>ファイル %1 は開けません (開いているファイルが多すぎます)</source>
        <translation>Cannot open file %1 (too many open files)</translation>
    </message>
    <message>
        <source>ファイル %1 は開けません</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <source>「%1」は見つかりません</source>
        <translation>&quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>コピー(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>すべて選択(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
    <message>
        <source>検索(&amp;F)...</source>
        <translation>&amp;Find...</translation>
    </message>
    <message>
        <source>次を検索(&amp;N)</source>
        <translation>Find &amp;Next</translation>
    </message>
    <message>
        <source>この行のソースを開く(&amp;O)</source>
        <translation>&amp;Open the Source of This Line</translation>
    </message>
    <message>
        <source>エラー一覧(&amp;L)</source>
        <translation>Error &amp;List</translation>
    </message>
    <message>
        <source>読み直す(&amp;R)</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <source>読み込み中 %1 %</source>
        <translation>Reading %1 %</translation>
    </message>
    <message>
        <source>エラー %1&#x3000;警告 %2&#x3000;ボックス %3</source>
        <translation>Errors %1  Warnings %2  Boxes %3</translation>
    </message>
    <message>
        <source>読み直しました</source>
        <translation>Reloaded</translation>
    </message>
    <message>
        <source>書き込み中のため待っています</source>
        <translation>Waiting while the file is being written</translation>
    </message>
    <message>
        <source>ファイルがありません</source>
        <translation>The file is gone</translation>
    </message>
    <message>
        <source>ファイルが書き換えられました</source>
        <translation>The file has changed</translation>
    </message>
    <message>
        <source>選択が長すぎるため、先頭の %1 文字だけをコピーしました</source>
        <translation>The selection is too long: only its first %1 characters were copied</translation>
    </message>
    <message>
        <source>&#x3000;</source>
        <comment>between the parts of the status bar</comment>
        <translation>  </translation>
    </message>
    <message>
        <source>ファイルを最後まで読めませんでした (%1)</source>
        <translation>The file could not be read to the end (%1)</translation>
    </message>
</context>
<context>
    <name>TStdForm</name>
    <message>
        <source>実行(&amp;E)</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>フォルダ(&amp;F)...</source>
        <translation>&amp;Folder...</translation>
    </message>
    <message>
        <source>コマンドシェル(&amp;S)...</source>
        <translation>Command &amp;Shell...</translation>
    </message>
    <message>
        <source>ログ(&amp;L)...</source>
        <translation>&amp;Log...</translation>
    </message>
    <message>
        <source>このウインドウの設定(&amp;C)...</source>
        <translation>&amp;Configure This Window...</translation>
    </message>
    <message>
        <source>プログラム全体の設定(&amp;A)...</source>
        <translation>Settings for &amp;All Windows...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ファイルをドロップしてください</source>
        <translation>Drop a file here</translation>
    </message>
    <message>
        <source>ダブルクリックで実行します</source>
        <translation>Double-click to run</translation>
    </message>
    <message>
        <source>ファイル&quot;%1&quot;がみつかりません.</source>
        <translation>File &quot;%1&quot; not found.</translation>
    </message>
    <message>
        <source>フォルダ&quot;%1&quot;がみつかりません.</source>
        <translation>Folder &quot;%1&quot; not found.</translation>
    </message>
    <message>
        <source>実行ファイルを実行できません.(%1) 引数が長すぎます</source>
        <translation>Cannot run the program (%1): the argument list is too long</translation>
    </message>
    <message>
        <source>実行ファイルを実行できません.(%1)</source>
        <translation>Cannot run the program (%1)</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>TWholeConfigForm</name>
    <message>
        <source>全体設定</source>
        <translation>Program Settings</translation>
    </message>
    <message>
        <source>基本設定</source>
        <translation>General</translation>
    </message>
    <message>
        <source>表示設定</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>使用するウインドウ（コマンド）</source>
        <translation>Windows in use (commands)</translation>
    </message>
    <message>
        <source>ユーザー用シェル (初期設定：%1)</source>
        <translation>User&apos;s shell (default: %1)</translation>
    </message>
    <message>
        <source>エディタ (%F ファイル、%L 行。空欄：既定のアプリ)</source>
        <translation>Editor (%F file, %L line; empty: the default application)</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>常に手前に表示</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>メインウインドウ 「%1」</source>
        <translation>Main window &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ウインドウ%1 「%2」</source>
        <translation>Window %1 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>カラー%1</source>
        <translation>Colour %1</translation>
    </message>
</context>
</TS>
