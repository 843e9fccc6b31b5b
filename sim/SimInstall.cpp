/*
 * Runs the plugin's installation request in-process against a SimHost and records what it did. A
 * RecordingToolkit is swapped in as the window toolkit. The host's browse and command IDs are
 * pointed at the installation request, and a fresh plugin object is executed. The previous toolkit
 * and both IDs are then put back. The outcome, the error text, the shown windows, the termination
 * flag and the message-box texts are collected into an InstallRun. InstallPluginSilently uses the
 * default script, which is silent, and turns a failed run into a SimError.
 */
#include "sim/SimInstall.h"

#include "host/plgObjekt.h"
#include "platform/bstr.h"
#include "platform/errorinfo.h"

namespace zsim {

namespace {

constexpr LONG kPluginList = 871;
constexpr LONG kInstall = -1;
constexpr LONG kSilentInstall = -3;

// The headless toolkit that also keeps every window's text as it was shown.
class RecordingToolkit : public plg::ui::HeadlessToolkit {
public:
  std::vector<std::string> shown;
  void ShowForm(plg::ui::Form& form) override {
    // The base class shows the form first, so the recorded text is the form as the user saw it.
    HeadlessToolkit::ShowForm(form);
    shown.push_back(plg::ui::FormAsText(form));
  }
};

std::string errorText() {
  // Falls back to a fixed text when no error text is available.
  return plg::VezmiChybovyObjekt().value_or("request failed");
}

} // namespace

InstallRun RunInstallation(SimHost& host, const InstallScript& script) {
  const bool silent = script.silent;
  RecordingToolkit toolkit;
  toolkit.user = script.user;
  // The hook calls the script's callback first, then hands whileRunning every form in a snapshot
  // of the open forms taken before any of them is visited.
  toolkit.onProcessMessages = [&toolkit, &script] {
    if (script.onProcessMessages) {
      script.onProcessMessages();
    }
    if (script.whileRunning) {
      const std::vector<plg::ui::Form*> open = toolkit.OpenForms();
      for (plg::ui::Form* form : open) {
        script.whileRunning(*form);
      }
    }
  };
  // The previous toolkit is kept so it can be restored right after Execute.
  plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
  // The host's own IDs are saved here and put back after the run, so the host keeps its state
  // across installations.
  const LONG browse = host.browseID;
  const LONG command = host.extKomID;
  host.browseID = kPluginList;
  host.extKomID = silent ? kSilentInstall : kInstall;
  auto* plugin = new plg::TPluginObject();
  const HRESULT hr = plugin->Execute(&host);
  plugin->Release();
  plg::ui::NastavToolkit(previous);
  host.browseID = browse;
  host.extKomID = command;
  InstallRun run;
  run.ok = SUCCEEDED(hr);
  // The error text is read only for a failed request.
  if (!run.ok) {
    run.error = errorText();
  }
  run.windows = std::move(toolkit.shown);
  run.terminated = toolkit.terminated;
  for (const plg::ui::DialogSpec& dialog : toolkit.dialogs) {
    run.messageBoxes.push_back(dialog.text);
  }
  return run;
}

void InstallPluginSilently(SimHost& host) {
  const InstallRun run = RunInstallation(host);
  if (!run.ok) {
    throw SimError("Installation failed: " + run.error);
  }
}

} // namespace zsim
