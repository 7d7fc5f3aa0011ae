/*
 * Checks the folder and the program before starting anything, so that common mistakes get a reason
 * of their own, and then hands the resolved path to a detached process. True means only that the
 * program was started, not that it went on to succeed.
 */
#include "ui/dialogs/qt_process_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace mt::ui {

namespace {

// Lets each check store its reason and return in one statement; callers may pass no error string.
bool Fail(std::string* error, const QString& why) {
    if (error) *error = why.toStdString();
    return false;
}

}  // namespace

bool QtProcessLauncher::Start(const std::vector<std::string>& argv, const std::string& working_dir,
                              std::string* error) {
    if (argv.empty() || argv[0].empty()) return Fail(error, "no program is named");
    const QString program = QString::fromStdString(argv[0]);
    const QString dir = QString::fromStdString(working_dir);
    if (!dir.isEmpty() && !QFileInfo(dir).isDir()) return Fail(error, "its folder " + dir + " does not exist");
    // A bare name is looked up on PATH as the system would; a path must be an executable file.
    QString path = program;
    if (!program.contains('/')) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) return Fail(error, "no such program on the PATH");
    } else {
        // A relative path counts from the working folder given: "bin/log" with "/opt/x" becomes
        // "/opt/x/bin/log". An absolute path stays as it is, and an empty folder means the current
        // one.
        QFileInfo info(QDir(dir).absoluteFilePath(program));
        if (!info.exists()) return Fail(error, "no such program");
        if (info.isDir() || !info.isExecutable()) return Fail(error, "it is not an executable program");
        path = info.absoluteFilePath();
    }
    QStringList args;
    for (size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
    QProcess process;
    process.setProgram(path);
    process.setArguments(args);
    process.setWorkingDirectory(dir);
    if (!process.startDetached()) {
        const QString why = process.errorString();
        return Fail(error, why.isEmpty() ? QString("it could not be started") : why);
    }
    return true;
}

}  // namespace mt::ui
