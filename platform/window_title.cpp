#include "window_title.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace swirl {

std::string windowTitleFor(std::string_view programPath) {
#ifdef _WIN32
    const size_t slash = programPath.find_last_of("\\/");
#else
    const size_t slash = programPath.find_last_of('/');
#endif
    std::string_view name = slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

std::string programFilePath() {
#ifdef _WIN32
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return std::string(path, length);
#else
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return path.string();
#endif
    return "swirl";
}

}  // namespace swirl
