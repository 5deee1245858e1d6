/*
 * Sets the program's language and keeps at most one translator installed for it. use_language()
 * records the language and swaps the translator, and start_language() does this from config.json
 * at launch. add_language_menu() saves a new choice and asks whether to restart.
 * restart_arguments() and restart_program() relaunch the program with chosen options put in place
 * of the old ones.
 */
#include "gui/language.h"

#include "gui/dialogs.h"
#include "gui/texts.h"
#include "json/error.h"
#include "store/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTranslator>
#include <QWidget>

namespace splicora::gui {

namespace {

// The one translator of the window's texts, owned by the application.
QPointer<QTranslator> g_translator;

}  // namespace

bool use_language(QCoreApplication& app, Language language) {
    // The language is set before any loading, so a failed load still leaves it in force for the
    // program.
    set_language(language);
    // The old translator goes first. Switching to Vietnamese therefore leaves none installed, and
    // a delete clears the QPointer.
    if (g_translator) {
        app.removeTranslator(g_translator);
        delete g_translator;
    }
    if (language != Language::English) return true;
    auto* translator = new QTranslator(&app);
    // A failed load deletes the new translator, so none is installed and g_translator stays null.
    if (!translator->load(QStringLiteral(":/translations/splicora_en.qm"))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    g_translator = translator;
    return true;
}

Language start_language(QCoreApplication& app, const Log& log) {
    // Problems reading the file are not logged here; configured_language() names a bad value on
    // `log`.
    const Language language = configured_language(load_config(Log::discard()), log);
    // A failed load is logged, but the language is still returned and kept.
    if (!use_language(app, language)) log.error("the English translation of the window could not be loaded");
    return language;
}

QMenu* add_language_menu(QMenuBar* bar, Dialogs& dialogs, QWidget* parent,
                         std::function<void(const QString&)> log_line, std::function<void()> restart) {
    auto* menu = bar->addMenu(QString::fromUtf8(text::kLanguageMenu));
    menu->setObjectName(QStringLiteral("language_menu"));
    // An exclusive group, so ticking one choice unticks the other.
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const std::pair<Language, const char*> choices[] = {{Language::Vietnamese, text::kLanguageVietnamese},
                                                        {Language::English, text::kLanguageEnglish}};
    for (const auto& [language, name] : choices) {
        QAction* action = menu->addAction(QString::fromUtf8(name));
        // Object names such as "language_" followed by the language's code, which let a choice be
        // found by name.
        action->setObjectName(QStringLiteral("language_") + QString::fromUtf8(language_code(language)));
        action->setCheckable(true);
        action->setChecked(language == splicora::language());
        group->addAction(action);
        // `dialogs` is held by reference and must outlive the menu; the language and label are
        // copied into each action.
        QObject::connect(action, &QAction::triggered, menu, [=, &dialogs, lang = language, label = name] {
            try {
                // When saving fails, the error is logged with "❌ " and nothing is asked.
                save_language(lang);
            } catch (const std::exception& e) {
                log_line(QStringLiteral("❌ ") + QString::fromStdString(describe(e)));
                return;
            }
            log_line(text::fill(text::kLanguageSavedLine, "{language}", QString::fromUtf8(label)));
            // Picking the language already running only saves it; there is no restart question.
            if (lang == splicora::language()) return;
            if (dialogs.ask(parent, QString::fromUtf8(text::kLanguageRestartTitle),
                            QString::fromUtf8(text::kLanguageRestartQuestion), QString::fromUtf8(text::kLanguageRestartNow),
                            QString::fromUtf8(text::kLanguageRestartLater))) {
                restart();
            }
        });
    }
    return menu;
}

// A trace: arguments {"--projects","A","-v","--export=B"} with replacing
// {"--projects","P","--export","E"} keep "-v", skip "--projects A" and "--export=B", and give
// {"-v","--projects","P","--export","E"}.
QStringList restart_arguments(QStringList arguments, const QStringList& replacing) {
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        bool replaced = false;
        // `replacing` is read in pairs; a last name without a value is never matched.
        for (int r = 0; r + 1 < replacing.size(); r += 2) {
            if (arguments[i] == replacing[r]) {
                replaced = true;
                // Skips the value too; an option given last without one just ends the loop.
                ++i;  // and its value
                break;
            }
            if (arguments[i].startsWith(replacing[r] + QLatin1Char('='))) {
                replaced = true;
                break;
            }
        }
        if (!replaced) kept << arguments[i];
    }
    return kept + replacing;
}

void restart_program(QWidget* window, const QStringList& replacing) {
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program itself, which startDetached takes separately.
    if (!arguments.isEmpty()) arguments.removeFirst();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), restart_arguments(arguments, replacing));
    // The window closes after the new process has been started.
    window->close();
}

}  // namespace splicora::gui
