/*
 * Sets named properties of a control from a list of values and checks each value's variant type
 * against the property's kind. NajdiVlastnost maps a name, ignoring case, to a kind, an optional
 * list of enumeration members and a setter closure. Names it does not know for that control are
 * skipped. TypVariantu gives the type number that plgSetPropertiesOfObjectRTTI compares with the
 * kind, and a mismatch throws with the kind's name and that number.
 */
#include "forms/plgRTTI.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "forms/plgFrame.h"
#include "platform/exceptions.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiToolBar.h"

#include <functional>
#include <optional>

namespace plg {

namespace {

using ui::Control;

// Error for a value whose variant type does not fit the property's kind; it is filled with the
// kind's name and the type number.
constexpr const char* kTypVariantu =
    "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu (%s,%d)";
// Error for a kind without a case in the setting loop, filled with the kind number; tkMethod, the
// kind OnClick gets, ends here.
constexpr const char* kTypProperty =
    "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ property (%d)";

// Kinds of published properties, numbered as the run-time type information numbers them.
enum Druh { tkInteger = 1, tkEnumeration = 3, tkString = 5, tkClass = 7, tkMethod = 8 };

// The variant type number of a value (varEmpty 0, varNull 1, varInteger 3, varDouble 5,
// varCurrency 6, varDate 7, varBoolean 11, varUnknown 13, varDecimal 14, varUString 258,
// varArray|varByte 8209).
int TypVariantu(const TplgHodnotaVlastnosti& v) {
  // A control reference counts as varUnknown (13), the only type a tkClass property accepts.
  if (std::holds_alternative<Control*>(v)) {
    return 13;
  }
  switch (std::get<Variant>(v).GetKind()) {
  case Variant::Kind::Empty:
    return 0;
  case Variant::Kind::Null:
    return 1;
  case Variant::Kind::Integer:
    return 3;
  case Variant::Kind::Double:
    return 5;
  case Variant::Kind::Currency:
    return 6;
  case Variant::Kind::Date:
    return 7;
  case Variant::Kind::Decimal:
    return 14;
  case Variant::Kind::Boolean:
    return 11;
  case Variant::Kind::Text:
    return 258;
  // Any other variant kind gets 8209, which no property kind accepts, so such a value always ends
  // in the type error.
  default:
    return 8209;
  }
}

// Kind name for the error message; any kind without its own case reads as tkClass.
const char* NazevDruhu(Druh d) {
  switch (d) {
  case tkInteger:
    return "tkInteger";
  case tkEnumeration:
    return "tkEnumeration";
  case tkString:
    return "tkString/tkLString/tkWString/tkUString";
  default:
    return "tkClass";
  }
}

// The result of a lookup: the kind decides which variant types are accepted, and the setter writes
// the checked value into the control.
struct Vlastnost {
  Druh druh;
  // Members of an enumeration other than a Boolean, in order.
  std::vector<std::string> clenove;
  // Null for OnClick; it is never called, because its kind throws before any setter runs.
  std::function<void(Control&, const TplgHodnotaVlastnosti&)> nastav;
};

// These read the Variant alternative; the loop checks the type number first, so a control
// reference never reaches them.
std::int64_t Cislo(const TplgHodnotaVlastnosti& v) {
  return std::get<Variant>(v).AsInt64();
}
bool Logicka(const TplgHodnotaVlastnosti& v) {
  return std::get<Variant>(v).AsBoolean();
}
std::string Text(const TplgHodnotaVlastnosti& v) {
  return std::get<Variant>(v).AsString();
}

// The published property of that name on this control, if it has one.
std::optional<Vlastnost> NajdiVlastnost(Control& ovladac, const std::string& jmeno) {
  using K = Control::Kind;
  // Builds an integer property that replaces one member of the control's bounds, given as a
  // pointer to a Rect member, and keeps the other three.
  auto bounds = [](auto pole) {
    return Vlastnost{tkInteger, {}, [pole](Control& c, const TplgHodnotaVlastnosti& v) {
                       ui::Rect r = c.Bounds();
                       r.*pole = static_cast<int>(Cislo(v));
                       c.SetBounds(r);
                     }};
  };
  if (SameText(jmeno, "Left")) {
    return bounds(&ui::Rect::left);
  }
  if (SameText(jmeno, "Top")) {
    return bounds(&ui::Rect::top);
  }
  if (SameText(jmeno, "Width")) {
    return bounds(&ui::Rect::width);
  }
  if (SameText(jmeno, "Height")) {
    return bounds(&ui::Rect::height);
  }
  if (SameText(jmeno, "Tag")) {
    return Vlastnost{
        tkInteger, {}, [](Control& c, const auto& v) { c.SetTag(static_cast<int>(Cislo(v))); }};
  }
  if (SameText(jmeno, "Caption")) {
    return Vlastnost{tkString, {}, [](Control& c, const auto& v) { c.SetCaption(Text(v)); }};
  }
  if (SameText(jmeno, "Visible")) {
    return Vlastnost{
        tkEnumeration, {}, [](Control& c, const auto& v) { c.SetVisible(Logicka(v)); }};
  }
  if (SameText(jmeno, "Enabled")) {
    return Vlastnost{
        tkEnumeration, {}, [](Control& c, const auto& v) { c.SetEnabled(Logicka(v)); }};
  }
  // Align takes only a member name, not a number; the name's position in this list becomes the
  // value, so "alLeft" gives 3.
  if (SameText(jmeno, "Align")) {
    return Vlastnost{
        tkEnumeration,
        {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"},
        [](Control& c, const auto& v) { c.SetAlign(static_cast<ui::Align>(Cislo(v))); }};
  }
  // Known, but with no setter; its tkMethod kind makes the setting loop throw.
  if (SameText(jmeno, "OnClick")) {
    return Vlastnost{tkMethod, {}, nullptr};
  }
  if (SameText(jmeno, "AutoSize")) {
    // Edits, tool bars, pictures and frames size themselves; other controls have no such
    // property.
    bool* autoSize = nullptr;
    if (ovladac.GetKind() == K::Edit) {
      autoSize = &static_cast<ui::Edit&>(ovladac).autoSize;
    } else if (ovladac.GetKind() == K::ToolBar) {
      autoSize = &static_cast<ui::ToolBar&>(ovladac).autoSize;
    } else if (ovladac.GetKind() == K::Image) {
      autoSize = &static_cast<ui::Image&>(ovladac).autoSize;
    } else if (auto* frame = dynamic_cast<TFramePLG*>(&ovladac)) {
      autoSize = &frame->autoSize;
    }
    // A control without such a member treats AutoSize as an unknown name, so the property is
    // skipped and not rejected.
    if (autoSize == nullptr) {
      return std::nullopt;
    }
    return Vlastnost{tkEnumeration, {}, [autoSize](Control&, const TplgHodnotaVlastnosti& v) {
                       *autoSize = Logicka(v);
                     }};
  }
  // Properties of one kind of control; a name not matched here falls through to std::nullopt and
  // is skipped.
  switch (ovladac.GetKind()) {
  case K::Edit: {
    auto& e = static_cast<ui::Edit&>(ovladac);
    if (SameText(jmeno, "Text")) {
      return Vlastnost{tkString, {}, [&e](Control&, const auto& v) { e.SetText(Text(v)); }};
    }
    if (SameText(jmeno, "Hint")) {
      return Vlastnost{tkString, {}, [&e](Control&, const auto& v) { e.hint = Text(v); }};
    }
    if (SameText(jmeno, "DataField")) {
      return Vlastnost{tkString, {}, [&e](Control&, const auto& v) { e.dataField = Text(v); }};
    }
    if (SameText(jmeno, "ReadOnly")) {
      return Vlastnost{
          tkEnumeration, {}, [&e](Control&, const auto& v) { e.readOnly = Logicka(v); }};
    }
    break;
  }
  case K::CheckBox: {
    auto& b = static_cast<ui::CheckBox&>(ovladac);
    if (SameText(jmeno, "Checked")) {
      return Vlastnost{
          tkEnumeration, {}, [&b](Control&, const auto& v) { b.SetChecked(Logicka(v)); }};
    }
    if (SameText(jmeno, "DataField")) {
      return Vlastnost{tkString, {}, [&b](Control&, const auto& v) { b.dataField = Text(v); }};
    }
    break;
  }
  // From here on the setters cast the control passed to them instead of capturing it.
  case K::RadioGroup:
    if (SameText(jmeno, "ItemIndex")) {
      return Vlastnost{tkInteger, {}, [](Control& c2, const auto& v) {
                         static_cast<ui::RadioGroup&>(c2).SetItemIndex(static_cast<int>(Cislo(v)));
                       }};
    }
    break;
  case K::Button:
    if (SameText(jmeno, "Default")) {
      return Vlastnost{tkEnumeration, {}, [](Control& c2, const auto& v) {
                         static_cast<ui::Button&>(c2).SetDefault(Logicka(v));
                       }};
    }
    if (SameText(jmeno, "ModalResult")) {
      return Vlastnost{tkInteger, {}, [](Control& c2, const auto& v) {
                         static_cast<ui::Button&>(c2).SetModalResult(static_cast<int>(Cislo(v)));
                       }};
    }
    break;
  case K::Label:
    if (SameText(jmeno, "FocusControl")) {
      // Stores the control reference as given, a null one included.
      return Vlastnost{tkClass, {}, [](Control& c2, const TplgHodnotaVlastnosti& v) {
                         static_cast<ui::Label&>(c2).focusControl = std::get<Control*>(v);
                       }};
    }
    break;
  case K::ToolBar:
    // Accepts null or an image list; any other control passes the type check but throws when the
    // setter runs.
    if (SameText(jmeno, "Images")) {
      return Vlastnost{tkClass, {}, [](Control& c2, const TplgHodnotaVlastnosti& v) {
                         Control* o = std::get<Control*>(v);
                         if (o != nullptr && o->GetKind() != Control::Kind::ImageList) {
                           throw Exception("Neplatná hodnota vlastnosti Images");
                         }
                         static_cast<ui::ToolBar&>(c2).images = static_cast<ui::ImageList*>(o);
                       }};
    }
    break;
  // Tool buttons and menu items share this name, so the setter checks the kind again to pick the
  // cast.
  case K::ToolButton:
  case K::MenuItem:
    if (SameText(jmeno, "ImageIndex")) {
      return Vlastnost{tkInteger, {}, [](Control& c2, const auto& v) {
                         if (c2.GetKind() == Control::Kind::ToolButton) {
                           static_cast<ui::ToolButton&>(c2).SetImageIndex(
                               static_cast<int>(Cislo(v)));
                         } else {
                           static_cast<ui::MenuItem&>(c2).SetImageIndex(static_cast<int>(Cislo(v)));
                         }
                       }};
    }
    break;
  default:
    break;
  }
  return std::nullopt;
}

} // namespace

// Pairs names and values by position, only as far as the shorter list. A throw stops the loop and
// leaves the earlier properties already set.
void plgSetPropertiesOfObjectRTTI(ui::Control& component, const std::vector<std::string>& names,
                                  const std::vector<TplgHodnotaVlastnosti>& values) {
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    std::optional<Vlastnost> p = NajdiVlastnost(component, names[i]);
    if (!p) {
      continue;
    }
    const TplgHodnotaVlastnosti& v = values[i];
    const int typ = TypVariantu(v);
    // Formatted only when a check fails.
    const auto chyba = [&] { return Exception(Format(kTypVariantu, {NazevDruhu(p->druh), typ})); };
    switch (p->druh) {
    case tkInteger:
      if (typ != 3) {
        throw chyba();
      }
      p->nastav(component, v);
      break;
    case tkEnumeration:
      // An enumeration without members is a Boolean. It takes a Boolean variant, or the text True
      // or False in any case, so "false" sets false.
      if (typ == 11 && p->clenove.empty()) {
        p->nastav(component, v);
      } else if (typ == 258 && !p->clenove.empty()) {
        // Finds the member by name, ignoring case, and passes its index on as an integer variant;
        // "alClient" becomes 5.
        std::size_t n = 0;
        while (n < p->clenove.size() && !SameText(p->clenove[n], Text(v))) {
          ++n;
        }
        // A name not in the list throws the same type error.
        if (n == p->clenove.size()) {
          throw Exception(Format(kTypVariantu, {NazevDruhu(p->druh), typ}));
        }
        p->nastav(component, Variant(static_cast<int>(n)));
      } else if (typ == 258 && p->clenove.empty() &&
                 (SameText(Text(v), "True") || SameText(Text(v), "False"))) {
        p->nastav(component, Variant(SameText(Text(v), "True")));
      } else {
        throw chyba();
      }
      break;
    case tkString:
      if (typ != 258) {
        throw chyba();
      }
      p->nastav(component, v);
      break;
    case tkClass:
      if (typ != 13) {
        throw chyba();
      }
      p->nastav(component, v);
      break;
    default:
      // Reached by tkMethod; it throws with the kind number instead of the type error.
      throw Exception(Format(kTypProperty, {static_cast<int>(p->druh)}));
    }
  }
}

} // namespace plg
