/*
 * Builds the File menu and runs its commands on the browser's code. The commands for code first
 * take over what was typed, so that the session's answers about unsaved changes and paths count
 * it; New and Open then ask mayDropChanges before they replace anything. Paths come from the
 * replaceable dialogs of codeFileDialogs, and the browser answers a failure with a message, which
 * is shown and ends the command. Success is told by signals, to which the window answers.
 */
#include "file_menu.h"

#include "captions.h"
#include "code_file.h"
#include "form_layout.h"

#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStandardPaths>

#include <utility>

namespace tarvelo::qt {

namespace {

QString filter()
{
    return QString::fromUtf8(Translate(trace_text::codeFiles));
}

// A menu shows '&' as an underlined letter, but a dialog's title would show the character itself.
QString withoutAccessKey(std::string_view caption)
{
    return QString::fromUtf8(caption).remove(QLatin1Char('&'));
}

// Alt alone leaves the menu bar alone: Alt+Left and Alt+Right step through
// the trace, and a screen reader's delayed key events must not turn them into
// a bare Alt that opens File. Alt+F still does.
class WithoutAltNavigation : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Where dialogs start before a file is opened or saved: not the folder the
// program was started from, which may be one a student cannot write.
std::string documentsFolder()
{
    // The platform may name no documents folder, or one that was never made; the home folder
    // serves in both cases.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (documents.isEmpty() || !QDir(documents).exists() ? QDir::homePath() : documents)
        .toStdString();
}

} // namespace

// Made at the first call and the same object after that, so a dialog put in its place stays for
// later calls. The captions are looked up inside the functions, each time a dialog opens.
CodeFileDialogs &codeFileDialogs()
{
    static CodeFileDialogs dialogs{
        [](QWidget *parent, const QString &folder) {
            return QFileDialog::getOpenFileName(
                parent, withoutAccessKey(Translate(trace_text::openCode)), folder, filter());
        },
        [](QWidget *parent, const QString &suggested) {
            return QFileDialog::getSaveFileName(
                parent, withoutAccessKey(Translate(trace_text::saveCodeAs)), suggested, filter());
        },
    };
    return dialogs;
}

// The window is the parent of both this object and the menu bar. The browser is held by reference
// and must outlive the menu.
FileMenu::FileMenu(QWidget &window, TraceBrowser &browser, std::function<void()> takeTyped)
    : QObject(&window), window_(window), browser_(browser), takeTyped_(std::move(takeTyped)),
      menuBar_(new QMenuBar(&window))
{
    menuBar_->setObjectName(QStringLiteral("fileMenuBar"));
    auto *style = new WithoutAltNavigation;
    // setStyle does not take ownership, so the menu bar is made the style's parent to delete it.
    style->setParent(menuBar_);
    menuBar_->setStyle(style);
    QMenu *file = WithText(menuBar_->addMenu(QString()), "title", trace_text::fileMenu);
    file->setObjectName(QStringLiteral("fileMenu"));
    const auto add
        = [&](std::string_view caption, const QKeySequence &key, const char *name, auto command) {
              QAction *action = WithText(file->addAction(QString()), "text", caption);
              action->setObjectName(QString::fromLatin1(name));
              action->setShortcut(key);
              // Also while the code view or a box of the window has the keyboard.
              action->setShortcutContext(Qt::WindowShortcut);
              connect(action, &QAction::triggered, this, command);
              return action;
          };
    add(trace_text::newCode, QKeySequence::New, "newCode", [this] { newCode(); });
    add(trace_text::openCode, QKeySequence::Open, "openCode", [this] { openCode(); });
    add(trace_text::saveCode, QKeySequence::Save, "saveCode", [this] { saveCode(); });
    // The key is written out because QKeySequence::SaveAs has no key on some platforms.
    add(trace_text::saveCodeAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "saveCodeAs",
        [this] { saveCodeAs(); });
    // As the Win32 window's File menu has it.
    file->addSeparator();
    add(trace_text::run, QKeySequence(Qt::Key_F5), "runCode", [this] { emit runAsked(); });
}

void FileMenu::newCode()
{
    takeTyped_();
    if (!mayDropChanges())
        return;
    browser_.NewCode();
    emit codeShown();
}

void FileMenu::openCode()
{
    takeTyped_();
    if (!mayDropChanges())
        return;
    const QString path = codeFileDialogs().open(
        &window_, QString::fromStdString(browser_.Session().OpenFolder(documentsFolder())));
    // Cancel here leaves the code as it is, though the question before it may already have saved
    // the changes.
    if (path.isEmpty())
        return;
    // A value is the message of a failure; none means that the file was opened.
    if (const std::optional<std::string> problem = browser_.OpenCode(path.toStdString())) {
        showProblem(*problem);
        return;
    }
    emit codeShown();
}

bool FileMenu::saveCode()
{
    takeTyped_();
    // Code without a path goes to Save as, whose answer is passed on: Cancel there counts as not
    // saved here.
    if (browser_.Session().SaveNeedsPath())
        return saveCodeAs();
    if (const std::optional<std::string> problem = browser_.SaveCode()) {
        showProblem(*problem);
        return false;
    }
    emit saved();
    return true;
}

bool FileMenu::saveCodeAs()
{
    takeTyped_();
    // With no exercise shown there is nothing to save, and no dialog opens.
    if (browser_.Session().ShownExercise() == nullptr)
        return false;
    // Read before the save, so that the signal sent afterwards depends on what was shown when the
    // command began.
    const bool ownShown = browser_.Session().ShownExercise() == StudentCode;
    const QString path = codeFileDialogs().save(
        &window_, QString::fromStdString(browser_.Session().SuggestedSavePath(documentsFolder())));
    if (path.isEmpty())
        return false;
    const bool wasOwn = ownShown;
    if (const std::optional<std::string> problem = browser_.SaveCodeAs(path.toStdString())) {
        showProblem(*problem);
        return false;
    }
    if (wasOwn)
        emit saved();
    else
        emit codeShown();
    return true;
}

// Only answers whether the caller may go on: "Don't Save" discards nothing here, it returns true
// and leaves the replacing to the caller.
bool FileMenu::mayDropChanges()
{
    // Also here, not only in the commands, since closing the program asks this directly.
    takeTyped_();
    const CodeSession &session = browser_.Session();
    if (!session.OwnUnsaved())
        return true;
    QMessageBox box(&window_);
    box.setWindowTitle(QString::fromUtf8(layout::boxTitle));
    box.setIcon(QMessageBox::NoIcon);
    // The question can hold a file's name, which must not be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(session.UnsavedQuestion()));
    QPushButton *save = box.addButton(QString::fromUtf8(Translate(trace_text::saveAnswer)),
                                      QMessageBox::AcceptRole);
    QPushButton *dontSave = box.addButton(QString::fromUtf8(Translate(trace_text::dontSaveAnswer)),
                                          QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QString::fromUtf8(Translate(trace_text::cancelAnswer)),
                                        QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("save"));
    dontSave->setObjectName(QStringLiteral("dontSave"));
    cancel->setObjectName(QStringLiteral("cancel"));
    box.setDefaultButton(save);
    // Esc and the box's close button count as Cancel, so they end at the last return and nothing
    // is dropped.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == dontSave)
        return true;
    if (box.clickedButton() == save) {
        // The code saved is the student's own, whichever the window shows.
        if (browser_.ShowOwnCode())
            emit codeShown();
        // A failed save or a cancelled Save as gives false, and the caller then keeps the code.
        return saveCode();
    }
    return false;
}

// Returns only once the box is closed, so a command sends no signal and does nothing more while
// the message stands.
void FileMenu::showProblem(const std::string &message)
{
    QMessageBox box(&window_);
    box.setWindowTitle(QString::fromUtf8(layout::boxTitle));
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setStandardButtons(QMessageBox::Ok);
    box.setText(QString::fromStdString(message));
    box.exec();
}

} // namespace tarvelo::qt
