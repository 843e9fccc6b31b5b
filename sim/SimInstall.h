// The plugin's own installation on a simulated host: the request a host sends from its list of
// plugins (browse 871, command -3 for a silent installation, -1 for an interactive one), run
// in-process with the headless window toolkit.
#pragma once

#include "sim/SimHost.h"
#include "ui/controls/uiForm.h"
#include "ui/uiHeadless.h"

#include <functional>
#include <string>
#include <vector>

namespace zsim {

struct InstallRun {
  bool ok = false;
  // The host's error text of a failed request.
  std::string error;
  // Every window the installation showed, as text, when it was shown.
  std::vector<std::string> windows;
  // The host was asked to terminate (interactive installations end the host).
  bool terminated = false;
  // Texts of the message boxes the plugin showed itself (the host's ShowInfo and ShowError
  // are the host's record).
  std::vector<std::string> messageBoxes;
};

// How the installation request is run.
struct InstallScript {
  // Command -3 (silent) or -1 (interactive).
  bool silent = true;
  // The user at every window that waits; without one the user presses Escape.
  std::function<void(plg::ui::Form&)> user;
  // Runs whenever the plugin lets the message queue run (between statements and steps).
  std::function<void()> onProcessMessages;
  // Runs then too, with every window that is open at that moment.
  std::function<void(plg::ui::Form& open)> whileRunning;
};

// Runs the installation request.
InstallRun RunInstallation(SimHost& host, const InstallScript& script = {});

// The silent installation; throws SimError with the host's error text when it fails.
void InstallPluginSilently(SimHost& host);

} // namespace zsim
