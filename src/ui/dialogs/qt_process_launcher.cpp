/*
 * Starts the program named by argv[0] detached, passing the remaining entries as separate
 * arguments; an empty command or a failed start gives false.
 */
#include "ui/dialogs/qt_process_launcher.h"

#include <QProcess>
#include <QStringList>

namespace mt::ui {

bool QtProcessLauncher::Start(const std::vector<std::string>& argv, const std::string& working_dir) {
    if (argv.empty() || argv[0].empty()) return false;
    QStringList args;
    for (size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
    return QProcess::startDetached(QString::fromStdString(argv[0]), args, QString::fromStdString(working_dir));
}

}  // namespace mt::ui
