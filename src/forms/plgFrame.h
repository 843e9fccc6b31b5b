// TFramePLG: the ancestor of frames inside a record editor. The editor forwards its steps
// (created, opened, validated, closed, destroyed) to every frame, nested frames first.
#pragma once

#include "ui/controls/uiPanel.h"

namespace plg {

class TfrmPlgEditor;

class TFramePLG : public ui::Panel {
public:
  TFramePLG(ui::Control* parent, std::string name);

  TfrmPlgEditor* EditForm = nullptr;

  bool ReadOnly() const { return GetReadOnly(); }
  void SetReadOnly(bool value);
  bool TabStop() const { return FTabStop; }
  // Only stored: the frame itself never takes a tab stop.
  void SetTabStopValue(bool value) { SetTabStop(value); }
  void SetFrameEnabled(bool value);

  virtual bool GetReadOnly() const { return FReadOnly; }
  virtual void SetTabStop(bool value) { FTabStop = value; }
  virtual void OnCreateEditForm() {}
  virtual void OnDestroyEditForm() {}
  // Runs once per frame: re-applies read-only, enabled and the tab stop.
  virtual void OpenAllQueries();
  virtual void CloseAllQueries() {}
  virtual bool Validace() { return true; }
  virtual bool ValidaceCancel() { return true; }

  bool autoSize = true;
  // Switches auto size off when the frame and one of its children are anchored on the right
  // or at the bottom (they would grow each other).
  void CheckAutoSize();

protected:
  virtual void ZmenaReadOnly() {}
  virtual void ZmenaEnabled() {}

  bool FByloOpenAllQueries = false;
  bool FReadOnly = false;
  bool FTabStop = true;
};

} // namespace plg
