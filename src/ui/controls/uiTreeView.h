// The tree view and its nodes.
#pragma once

#include "ui/controls/uiControl.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

class ImageList;
class PopupMenu;

// One node of a tree view; the tree owns it.
class TreeNode {
public:
  std::string text;
  int imageIndex = -1;
  bool bold = false;
  bool expanded = false;
  bool checked = true;
  // What the node stands for (e.g. a statement); the tree does not read it.
  std::string data;
  bool hasData = false;

  TreeNode* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<TreeNode>>& Children() const { return children_; }
  bool IsLeaf() const { return children_.empty(); }

private:
  friend class TreeView;
  TreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children_;
};

// A tree view with optional check boxes. Nodes change through the view, which tells the
// form's observer ("Items", "CheckBoxes", "Selected").
class TreeView : public Control {
public:
  TreeView(Control* parent, std::string name) : Control(parent, std::move(name), Kind::TreeView) {}
  ~TreeView() override;

  bool readOnly = true;
  ImageList* images = nullptr;
  PopupMenu* popupMenu = nullptr;

  // A new last child of the parent (null: a root node).
  TreeNode* AddNode(TreeNode* parent, std::string text, int imageIndex = -1);
  void Clear();
  const std::vector<std::unique_ptr<TreeNode>>& Roots() const { return roots_; }
  // Every node, depth first in display order.
  std::vector<TreeNode*> AllNodes() const;

  bool CheckBoxes() const { return checkBoxes_; }
  void SetCheckBoxes(bool v);
  void SetExpanded(TreeNode* node, bool expanded);
  void SetChecked(TreeNode* node, bool checked);
  // The user's click on a node's check box: toggles it when check boxes are shown.
  void ClickCheckBox(TreeNode* node);

  TreeNode* Selected() const { return selected_; }
  void Select(TreeNode* node);
  std::function<void()> OnChange;

private:
  std::vector<std::unique_ptr<TreeNode>> roots_;
  TreeNode* selected_ = nullptr;
  bool checkBoxes_ = false;
};

} // namespace plg::ui
