#pragma once
// A fixture that runs the whole program's main window on the headless backend, with helpers
// to restart it on the same settings store, to click its buttons with the mouse and to read
// the in-memory registry.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/TFormTempa.h"
#include "backends/headless/HeadlessDriver.h"
#include "tests/support/TestApp.h"
#include "toolkit/settings/MemorySettingsStore.h"

class FormTempaTest : public HeadlessTest {
public:
    static tk::TMemorySettingsStore& Store()
    {
        return static_cast<tk::TMemorySettingsStore&>(backend::Current().Settings());
    }

protected:
    void TearDown() override
    {
        // Destroying the application destroys the window, which may write its settings.
        app.reset();
        FormTempa = nullptr;
    }

    TFormTempa& Create()
    {
        app->CreateForm(FormTempa);
        return *FormTempa;
    }

    // Ends the run as the program does (the window is destroyed with the application) and
    // starts a new one on the same settings store.
    TFormTempa& Restart()
    {
        EndRun();
        NewApplication();
        return Create();
    }

    void EndRun()
    {
        app.reset();
        FormTempa = nullptr;
    }

    // A fresh application for the next run, before its window is created.
    void NewApplication()
    {
        app = std::make_unique<tk::TApplication>();
        app->Initialize();
    }

    static const tk::TRegValue* StoredValue(const char* name)
    {
        const tk::TRegValueList* values = Store().GetValues("Software\\Lumko\\Tempa");
        return values ? values->Find(name) : nullptr;
    }

    // Clicks a control of the shown window at its centre and lets the event loop handle it.
    static void ClickAtCentre(const tk::TControl& c)
    {
        const tk::TPoint o = c.ClientOrigin();
        const std::int32_t x = o.x + c.GetWidth() / 2;
        const std::int32_t y = o.y + c.GetHeight() / 2;
        headless::MouseDown(x, y);
        headless::MouseUp(x, y);
        headless::Pump();
    }
};

// Little-endian bytes of a REG_DWORD value.
inline std::vector<std::uint8_t> DwordBytes(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}
