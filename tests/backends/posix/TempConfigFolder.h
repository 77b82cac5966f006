#pragma once
// A fresh temporary folder that stands for the user's configuration folder for the length of one
// test: XDG_CONFIG_HOME points at it and is put back afterwards, so no test touches the real one.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace testing_registry {

class TempConfigFolder {
public:
    TempConfigFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "metronome-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        FPath = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            FOldConfig = old;
        ::setenv("XDG_CONFIG_HOME", FPath.c_str(), 1);
    }
    TempConfigFolder(const TempConfigFolder&) = delete;
    TempConfigFolder& operator=(const TempConfigFolder&) = delete;
    ~TempConfigFolder()
    {
        if (FOldConfig)
            ::setenv("XDG_CONFIG_HOME", FOldConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        // Tests take permissions away; give them back so the folder can go.
        for (auto it = std::filesystem::recursive_directory_iterator(FPath, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(FPath, ignored);
    }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
    std::optional<std::string> FOldConfig;
};

}  // namespace testing_registry
