/*
 * Loads and saves the operator's settings and puts what went wrong into words. Loading yields at
 * most one note, either that the whole file was unusable or that some lines were ignored; it goes
 * to stderr through Line and back to the caller. Those notes pass through Tr for translation,
 * while the problems of a failed save are printed as the store words them.
 */
#include "ui/station_settings.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "platform/backends/ini_settings.h"

namespace mt::ui {

namespace {
void Line(const std::string& s) { std::fprintf(stderr, "marrowtone: %s\n", s.c_str()); }

// A note in the operator's language, its %1, %2 ... filled in.
// All at once, so that a % in a path is never taken for a place of its own.
std::string Tr(const char* text, std::initializer_list<std::string> args) {
    // The English text is the key of the translation, so rewording a note here loses its
    // translation until the catalogue follows.
    const QString s = QCoreApplication::translate("marrowtone", text);
    std::vector<QString> a;
    for (const std::string& v : args) a.push_back(QString::fromStdString(v));
    // Padding to three makes a[0] to a[2] valid whatever the count; a fourth argument would be
    // dropped.
    a.resize(3);
    switch (args.size()) {
    case 1: return s.arg(a[0]).toStdString();
    case 2: return s.arg(a[0], a[1]).toStdString();
    default: return s.arg(a[0], a[1], a[2]).toStdString();
    }
}
}  // namespace

std::vector<std::string> LoadOperatorSettings(IniSettingsStore& settings) {
    std::vector<std::string> notes;
    settings.Load();
    const std::string& path = settings.Path();
    if (settings.Unusable()) {
        // Kept under another name before anything is written in its place.
        const std::string why = settings.UnusableReason();
        // Only one of the two is used: moved_to when the move succeeds, error when it fails.
        std::string moved_to, error;
        if (settings.MoveAside(&moved_to, &error))
            notes.push_back(Tr("The settings file %1 could not be read (%2). It has been kept as %3; the station "
                               "starts with default settings and writes a new settings file when it closes.",
                               {path, why, moved_to}));
        else
            notes.push_back(Tr("The settings file %1 could not be read (%2) and could not be moved aside (%3). The "
                               "station starts with default settings and will not save over it.",
                               {path, why, error}));
    } else if (settings.BadLines() > 0) {
        // The list may be empty although lines were bad, so each wording exists with and without
        // the first problem; front() on an empty vector is undefined.
        const std::vector<std::string>& p = settings.Problems();
        // In the plural notes the count is %1 and the path moves to %2, so the argument order
        // differs from the singular ones.
        const std::string n = std::to_string(settings.BadLines());
        if (settings.BadLines() == 1)
            notes.push_back(p.empty()
                                ? Tr("1 line of the settings file %1 could not be understood and was ignored.", {path})
                                : Tr("1 line of the settings file %1 could not be understood and was ignored "
                                     "(the first: %2).",
                                     {path, p.front()}));
        else
            notes.push_back(
                p.empty() ? Tr("%1 lines of the settings file %2 could not be understood and were ignored.", {n, path})
                          : Tr("%1 lines of the settings file %2 could not be understood and were ignored "
                               "(the first: %3).",
                               {n, path, p.front()}));
    }
    for (const std::string& n : notes) Line(n);
    return notes;
}

void SaveOperatorSettings(IniSettingsStore& settings) {
    // The caller gets no result: a failed save shows only on stderr.
    if (!settings.Save())
        for (const std::string& p : settings.Problems()) Line(p);
}

}  // namespace mt::ui
