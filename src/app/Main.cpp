// The program's entry.
#include <cstdio>
#include <string>

#include "lib/base/ProductInfo.h"
#include "lib/report/Log.h"
#include "lib/report/Report.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Process.h"
#include "platform/os/Win32Error.h"

namespace {

// Creates every missing folder of path.
bool CreateFolders(const std::string& path) {
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string prefix = path.substr(0, pos);
        if (os::GetPathKind(prefix.c_str()) == os::PathKind::Folder)
            continue;
        if (!os::CreateFolder(prefix.c_str()) && os::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

}  // namespace

int main() {
    LogInit();
    const std::string documents = os::GetDocumentsFolder();
    if (documents.empty()) {
        std::fprintf(stderr, "talvenia: no per-user data folder (set HOME or XDG_DATA_HOME)\n");
        return 1;
    }
    const std::string userFolder = documents + "/Dorv/Talvenia";
    if (!CreateFolders(userFolder)) {
        std::fprintf(stderr, "talvenia: cannot create %s (error %u)\n", userFolder.c_str(),
                     os::GetLastError());
        return 1;
    }
    const std::string logPath = userFolder + "/" + product::kInternalName + ".log";
    LogOpen(logPath.c_str());
    Report(SRCLOC, ReportLevel::Information, "\"%s\" boot.", product::kInternalName);
    std::printf("talvenia: log written to %s; the game itself does not run yet.\n",
                logPath.c_str());
    LogTerm();
    return 0;
}
