#include "captions.h"

#include "translation.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

namespace tarvelo::qt {

namespace {

// The English of a property's text is kept in a dynamic property of its own.
constexpr QByteArrayView keptPrefix = "tarvelo.text.";

} // namespace

QString Translated(std::string_view text)
{
    const std::string_view translated = Translate(text);
    return QString::fromUtf8(translated.data(), qsizetype(translated.size()));
}

void ShowText(QObject &object, const char *property, std::string_view text)
{
    object.setProperty(property, Translated(text));
    object.setProperty(keptPrefix.toByteArray() + property,
                       QString::fromUtf8(text.data(), qsizetype(text.size())));
}

QString FullText(const QObject &object, const char *property)
{
    const QByteArray english
        = object.property(keptPrefix.toByteArray() + property).toString().toUtf8();
    if (english.isEmpty())
        return {};
    return Translated(std::string_view(english.constData(), std::size_t(english.size())));
}

void Relabel(QObject &root)
{
    QList<QObject *> objects = root.findChildren<QObject *>();
    objects.prepend(&root);
    for (QObject *object : objects) {
        for (const QByteArray &name : object->dynamicPropertyNames()) {
            if (!name.startsWith(keptPrefix))
                continue;
            const QByteArray english = object->property(name.constData()).toString().toUtf8();
            object->setProperty(
                name.sliced(keptPrefix.size()).constData(),
                Translated(std::string_view(english.constData(), std::size_t(english.size()))));
        }
    }
}

void SwitchLanguage(std::string_view code)
{
    SetLanguage(code);
    // Qt's own texts, from its translations where they are installed; none
    // in English, the language Qt is written in.
    static QTranslator *qtTexts = nullptr;
    if (qtTexts != nullptr) {
        QCoreApplication::removeTranslator(qtTexts);
        delete qtTexts;
        qtTexts = nullptr;
    }
    const QString language
        = QString::fromUtf8(CurrentLanguage().data(), qsizetype(CurrentLanguage().size()));
    if (language != QLatin1String("en")) {
        auto *translator = new QTranslator(qApp);
        if (translator->load(QLatin1String("qtbase_") + language,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            qtTexts = translator;
        } else {
            delete translator;
        }
    }
    // Sent at once, and whether or not Qt's translations changed, so that
    // every window is relabelled before this returns.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &changed);
    }
}

} // namespace tarvelo::qt
