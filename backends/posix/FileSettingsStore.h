#pragma once
// The settings store outside Windows: a folder tree that stands for HKEY_CURRENT_USER\Software.
//
// - A key is a folder: "Software\\Lumko\\Tempa" is <root>/Lumko/Tempa/, its sub-keys are its
//   sub-folders, and it exists when its folder exists and the user can read, write and enter it.
// - A key's values are in the file "values.reg" in its folder, in the registry editor's export
//   syntax (see TRegValueList), so that a person can read it and Windows can import it.
// - Every write replaces that file whole and atomically: the new text goes to "values.reg.tmp"
//   in the same folder, is flushed, and is renamed over the old file; the folder is flushed
//   after it. Writers of one key take turns through an exclusive lock on its folder, so two
//   programs writing different values never lose each other's. Folders are made 0700 and files
//   0600.
// - A damaged file reads as whatever values in it still parse; a file larger than
//   TRegValueList::MaxTextSize reads as no values.
// - Key names are folder names: compared with regard to case, unlike the registry's. Names that
//   could leave the root ("..", names with "/") are refused, and so are the names of the store's
//   own files. Deleting a key removes only what the store itself made (sub-key folders, its
//   values file and its temporary file); a key folder that holds anything else stays, and the
//   deletion reports failure.
// - Only keys under "Software" have a place here: other keys directly under HKEY_CURRENT_USER
//   count as absent, and "Software" itself cannot be deleted.

#include "toolkit/formats/RegValueList.h"
#include "toolkit/settings/SettingsStore.h"

#include <string>
#include <vector>

namespace tk {

class TFileSettingsStore : public TSettingsStore {
public:
    static constexpr const char* ValuesFileName = "values.reg";
    static constexpr const char* TemporaryFileName = "values.reg.tmp";

    // A store rooted at the user's configuration folder, ConfigRoot().
    TFileSettingsStore();
    // A store whose folder `root` stands for HKEY_CURRENT_USER\Software. An empty root holds
    // no keys and creates none.
    explicit TFileSettingsStore(std::string root);

    // $XDG_CONFIG_HOME when it is an absolute path; otherwise $HOME/.config, with the home
    // folder from the user database when HOME is not an absolute path either. Empty when none
    // is known.
    static std::string ConfigRoot();

    const std::string& GetRoot() const { return FRoot; }

    bool KeyExists(std::string_view path) const override;
    bool CreateKey(std::string_view path) override;
    bool DeleteKey(std::string_view path) override;
    std::optional<std::vector<std::string>> GetKeyNames(std::string_view path) const override;
    bool WriteValue(std::string_view path, std::string_view name, TRegDataType type,
                    std::span<const std::uint8_t> data) override;
    std::optional<TRegValue> ReadValue(std::string_view path, std::string_view name) const override;

private:
    // The names below the root of a key under "Software"; nothing for any other key.
    static std::optional<std::vector<std::string_view>> FolderNames(std::string_view path);
    // An open descriptor of the key's folder when the key exists (or was created) and grants
    // full access; -1 otherwise. The caller closes it.
    int OpenKeyFolder(const std::vector<std::string_view>& names, bool create) const;
    bool MakeRoot() const;

    std::string FRoot;
};

}  // namespace tk
