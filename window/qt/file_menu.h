// The trace window's File menu, for the student's own code: New (Ctrl+N),
// Open... (Ctrl+O), Save (Ctrl+S) and Save as... (Ctrl+Shift+S), with the
// platform's file dialogs, and the question before unsaved changes go. What
// each does to the code is the core's (TraceBrowser, CodeSession); this asks
// for the files and shows the messages.
#pragma once

#include "trace_browser.h"

#include <QObject>
#include <QString>

#include <functional>

class QMenuBar;
class QWidget;

namespace tarvelo::qt {

// How the File menu asks for a file: the platform's own dialogs, filtered to
// C++ source. A test puts its own in their place. Each gives the path
// chosen, or an empty one for Cancel.
struct CodeFileDialogs {
    // `folder`: where Open starts (CodeSession::OpenFolder).
    std::function<QString(QWidget *parent, const QString &folder)> open;
    // `suggested`: the path Save as offers (CodeSession::SuggestedSavePath).
    std::function<QString(QWidget *parent, const QString &suggested)> save;
};
CodeFileDialogs &codeFileDialogs();

class FileMenu final : public QObject {
    Q_OBJECT

public:
    // The menu of `window`, whose browser's code it opens and saves.
    // `takeTyped` hands the browser what was typed in the code view and not
    // checked yet: called first by each command.
    FileMenu(QWidget &window, TraceBrowser &browser, std::function<void()> takeTyped);

    // A menu bar holding the File menu, for the window's layout.
    QMenuBar *menuBar() const { return menuBar_; }

    void newCode();
    void openCode();
    // Whether the code was saved: not after Cancel or a failure.
    bool saveCode();
    bool saveCodeAs();
    // Asks "Save the changes to loop.cpp?" (Save, Don't Save, Cancel) when
    // the student's own code has unsaved changes; whether they may go now:
    // saved, or not wanted. Before New, Open and closing the program.
    bool mayDropChanges();

signals:
    // After a save, and after New or Open: the heading and the list anew,
    // the code to edit given the keyboard.
    void saved();
    void codeShown();
    // File > Run (F5): what the code view holds, as the window's Run button.
    void runAsked();

private:
    void showProblem(const std::string &message);

    QWidget &window_;
    TraceBrowser &browser_;
    std::function<void()> takeTyped_;
    QMenuBar *menuBar_;
};

} // namespace tarvelo::qt
