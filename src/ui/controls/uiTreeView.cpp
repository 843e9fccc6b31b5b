/*
 * The tree view owns its nodes through unique_ptr vectors: its roots, then each node's children.
 * Node structure and the expanded and checked flags change only through the view. Each change
 * reports a named property to the form's observer, and a selection change also runs OnChange.
 */
#include "ui/controls/uiTreeView.h"

#include <utility>

namespace plg::ui {

TreeView::~TreeView() = default;

TreeNode* TreeView::AddNode(TreeNode* parent, std::string text, int imageIndex) {
  auto node = std::make_unique<TreeNode>();
  node->text = std::move(text);
  node->imageIndex = imageIndex;
  node->parent_ = parent;
  TreeNode* raw = node.get();
  (parent != nullptr ? parent->children_ : roots_).push_back(std::move(node));
  Changed("Items");
  return raw;
}

void TreeView::Clear() {
  // The selection is cleared before the nodes are destroyed; OnChange does not run for this reset.
  selected_ = nullptr;
  roots_.clear();
  Changed("Items");
}

std::vector<TreeNode*> TreeView::AllNodes() const {
  std::vector<TreeNode*> all;
  std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TreeNode>>& nodes) {
        for (const auto& n : nodes) {
          all.push_back(n.get());
          walk(n->Children());
        }
      };
  walk(roots_);
  return all;
}

void TreeView::SetCheckBoxes(bool v) {
  if (checkBoxes_ != v) {
    checkBoxes_ = v;
    Changed("CheckBoxes");
  }
}

void TreeView::SetExpanded(TreeNode* node, bool expanded) {
  if (node != nullptr && node->expanded != expanded) {
    node->expanded = expanded;
    Changed("Items");
  }
}

void TreeView::SetChecked(TreeNode* node, bool checked) {
  if (node != nullptr && node->checked != checked) {
    node->checked = checked;
    Changed("Items");
  }
}

void TreeView::ClickCheckBox(TreeNode* node) {
  if (checkBoxes_ && Enabled() && node != nullptr) {
    SetChecked(node, !node->checked);
  }
}

void TreeView::Select(TreeNode* node) {
  if (selected_ != node) {
    selected_ = node;
    Changed("Selected");
    if (OnChange) {
      OnChange();
    }
  }
}

} // namespace plg::ui
