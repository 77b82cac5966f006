#pragma once
// A fixture that gives each test a fresh application on the headless backend.

#include <gtest/gtest.h>

#include <memory>

#include "backends/headless/HeadlessDriver.h"
#include "toolkit/core/Application.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Reset();
        headless::Get().tick = 1000;
        app = std::make_unique<tk::TApplication>();
        app->Initialize();
    }
    void TearDown() override { app.reset(); }

    std::uint32_t Tick() const { return headless::Get().tick; }

    std::unique_ptr<tk::TApplication> app;
};
