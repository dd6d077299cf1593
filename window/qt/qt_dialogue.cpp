#include "qt_dialogue.h"

#include "results_panel.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace tarvelo {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The title of every prompt and message box.
QString boxTitle()
{
    return QStringLiteral("Tarvelo");
}

} // namespace

QtDialogue::QtDialogue(QWidget &owner, ResultsPanel &panel) : owner_(owner), panel_(panel) {}

void QtDialogue::ClearResults()
{
    panel_.clear();
}

void QtDialogue::PrintLine(std::string_view text)
{
    panel_.printLine(fromUtf8(text));
}

std::string QtDialogue::AskText(std::string_view prompt)
{
    QInputDialog box(&owner_);
    box.setWindowTitle(boxTitle());
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(fromUtf8(prompt));
    box.setTextValue(QString());
    if (box.exec() != QDialog::Accepted)
        return {};
    return box.textValue().toStdString();
}

void QtDialogue::ShowMessage(std::string_view text)
{
    QMessageBox box(QMessageBox::NoIcon, boxTitle(), fromUtf8(text), QMessageBox::Ok, &owner_);
    // An answer such as "<b>" is shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtDialogue::EndProgram()
{
    owner_.close();
    QCoreApplication::exit(0);
}

} // namespace tarvelo
