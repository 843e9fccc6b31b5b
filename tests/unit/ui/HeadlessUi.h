// The fixture of the user-interface tests: the headless toolkit installed for the test, the
// previous one back afterwards.
#pragma once

#include "ui/uiHeadless.h"
#include "ui/uiToolkit.h"

#include <gtest/gtest.h>

class Ui : public ::testing::Test {
protected:
  void SetUp() override { previous_ = plg::ui::NastavToolkit(&tk); }
  void TearDown() override { plg::ui::NastavToolkit(previous_); }
  plg::ui::HeadlessToolkit tk;
  plg::ui::Toolkit* previous_ = nullptr;
};
