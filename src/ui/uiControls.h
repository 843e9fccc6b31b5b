// Every control family at once, for the Win32 renderers while they move to the family headers
// of ui/controls/. Everything else includes the family headers it uses.
#pragma once

#include "ui/controls/uiButton.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiControl.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiListView.h"
#include "ui/controls/uiMemo.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiProgress.h"
#include "ui/controls/uiToolBar.h"
#include "ui/controls/uiTreeView.h"
