// The catalog's texts on Qt objects, shown in the current language and kept
// in English, so that a window shows them again in another language when the
// student switches (QEvent::LanguageChange). A text made from the program's
// state, such as the trace's state line, is not kept: its window makes it
// afresh.
#pragma once

#include <QObject>
#include <QString>

#include <string_view>

namespace tarvelo::qt {

// The text in the current language, as a QString.
QString Translated(std::string_view text);

// Sets the property (a Qt property: "text", "toolTip", "accessibleName",
// "placeholderText", "windowTitle", a menu's "title") of `object` to `text`
// in the current language, and keeps `text` for Relabel.
void ShowText(QObject &object, const char *property, std::string_view text);
template<class T>
T *WithText(T *object, const char *property, std::string_view text)
{
    ShowText(*object, property, text);
    return object;
}

// The text ShowText set as `property` of `object`, whole, in the current
// language; empty if it set none.
QString FullText(const QObject &object, const char *property);

// Sets again, in the current language, every text ShowText set on `root` and
// on the objects it owns.
void Relabel(QObject &root);

// Switches the program to the language `code` ("en", "es"): the catalog's
// texts, and Qt's own (OK, Cancel, the file dialog) where Qt has them. Each
// window then hears QEvent::LanguageChange.
void SwitchLanguage(std::string_view code);

} // namespace tarvelo::qt
