// Feeds arbitrary bytes to the values.reg reader. Besides surviving every input, the reader must
// agree with the writer: whatever values it finds, written out and read again, are the same
// values, each found by its name in any mix of case.

#include "toolkit/formats/RegValueList.h"
#include "tools/fuzz/FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tk::TRegValueList values = tk::TRegValueList::Parse(text);

    for (const tk::TRegEntry& entry : values.GetEntries()) {
        Check(tk::IsValidValueName(entry.Name));
        Check(entry.Value.Type != tk::TRegDataType::rdInteger || entry.Value.Data.size() == 4);
        std::string upper = entry.Name;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        const tk::TRegValue* found = values.Find(upper);
        Check(found != nullptr && *found == entry.Value);
    }

    const std::string written = values.Format("Software\\Lumko\\Tempa");
    if (written.size() <= tk::TRegValueList::MaxTextSize) {
        const tk::TRegValueList reread = tk::TRegValueList::Parse(written);
        Check(reread == values);
        Check(reread.Format("Software\\Lumko\\Tempa") == written);
    }
    return 0;
}
