/*
 * Carries out New, Open, Save and Save As on the trace browser's code. New and Open first go
 * through MayDiscard, which may itself save, so a failed or cancelled save stops them too. A
 * problem text from the browser is shown in a message box and turns the result false.
 */
#include "file_commands.h"

#include "boxes.h"
#include "code_session.h"
#include "form_layout.h"
#include "trace_browser.h"
#include "wide_text.h"

#include <optional>
#include <string>

namespace tarvelo::win32 {

namespace {

} // namespace

void FileCommands::showMessage(std::string_view text) const
{
    // Where Windows puts it over the trace window, on its work area.
    BoxPlace place;
    place.window = window_;
    place.zoom = zoom_;
    ShowMessageBox(place, text);
}

bool FileCommands::MayDiscard()
{
    const CodeSession &session = browser_.Session();
    if (!session.OwnUnsaved())
        return true;
    switch (AskToSaveChanges(window_, session.UnsavedQuestion())) {
    case SaveChoice::save:
        // The code saved is the student's own, whichever the window shows.
        browser_.ShowOwnCode();
        // False here, as when the path dialog is cancelled, makes New and Open stop before they
        // replace the code.
        return Save();
    case SaveChoice::dontSave:
        return true;
    case SaveChoice::cancel:
        break;
    }
    return false;
}

bool FileCommands::New()
{
    if (!MayDiscard())
        return false;
    browser_.NewCode();
    return true;
}

bool FileCommands::Open()
{
    // Asked before a file is chosen; cancelling the chooser after "don't save" still leaves the
    // code in place, since OpenCode has not run.
    if (!MayDiscard())
        return false;
    const std::optional<std::string> path = seams_.choose(
        window_, FileDialog::open, browser_.Session().OpenFolder(DocumentsFolder()));
    if (!path)
        return false;
    if (const std::optional<std::string> problem = browser_.OpenCode(*path)) {
        showMessage(*problem);
        return false;
    }
    return true;
}

bool FileCommands::Save()
{
    if (browser_.Session().SaveNeedsPath())
        return SaveAs();
    if (const std::optional<std::string> problem = browser_.SaveCode(seams_.replace)) {
        showMessage(*problem);
        return false;
    }
    return true;
}

bool FileCommands::SaveAs()
{
    const std::optional<std::string> path = seams_.choose(
        window_, FileDialog::saveAs, browser_.Session().SuggestedSavePath(DocumentsFolder()));
    if (!path)
        return false;
    // An empty optional means success; cancelling above returns false without a message.
    if (const std::optional<std::string> problem = browser_.SaveCodeAs(*path, seams_.replace)) {
        showMessage(*problem);
        return false;
    }
    return true;
}

} // namespace tarvelo::win32
