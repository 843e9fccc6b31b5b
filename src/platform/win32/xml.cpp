/*
 * Parses a UTF-8 document with XmlLite from an in-memory stream and builds the Prvek tree, keeping
 * the elements still open on an explicit stack. Each start tag either opens an element or, when it
 * is self-closing, attaches it at once. Each end tag closes the top element and attaches it to its
 * parent, or makes it the root. Text is appended to the open element. A DTD, too much nesting, too
 * many nodes and reader failures all end in EConvertError through Chyba or the shared texts.
 */
#include "platform/xml.h"

#include "platform/bstr.h"
#include "platform/comptr.h"

#include <objidl.h>
#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <climits>

namespace plg::xml {

namespace {

using TCreateXmlReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// IID_IXmlReader; the toolchain has the header but no library that defines it.
constexpr IID kIidXmlReader = {
    0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

// XmlLite comes with the system; it is looked up at run time, as the import library is not
// part of the toolchain.
TCreateXmlReader VytvorCtenar() {
  // Runs once, and the library stays loaded so the pointer stays valid. If xmllite.dll or its
  // export is missing, the pointer stays null and every call throws.
  static const TCreateXmlReader fn = [] {
    HMODULE dll = LoadLibraryW(L"xmllite.dll");
    return dll == nullptr ? nullptr
                          : reinterpret_cast<TCreateXmlReader>(
                                reinterpret_cast<void*>(GetProcAddress(dll, "CreateXmlReader")));
  }();
  if (fn == nullptr) {
    throw EConvertError("Čtení XML není v systému k dispozici (xmllite.dll).");
  }
  return fn;
}

std::string Text(const wchar_t* text, UINT delka) {
  return Utf16ToUtf8(std::u16string(text, text + delka));
}

[[noreturn]] void Chyba(HRESULT hr) {
  // The two refusals the reader itself reports get the same texts as the checks made while
  // reading. Any other code is shown in hex, for example 0x80070057.
  if (static_cast<unsigned>(hr) == static_cast<unsigned>(WC_E_DTDPROHIBITED)) {
    throw EConvertError(TextDtd());
  }
  if (static_cast<unsigned>(hr) == static_cast<unsigned>(SC_E_MAXELEMENTDEPTH)) {
    throw EConvertError(TextHloubka());
  }
  char buf[16];
  // Eight hex digits and the terminator fit in the 16-byte buffer.
  wsprintfA(buf, "%08X", static_cast<unsigned>(hr));
  throw EConvertError(std::string("Odpověď není platný dokument XML: 0x") + buf);
}

} // namespace

Prvek Nacti(std::string_view dokument) {
  // SHCreateMemStream takes the length as a UINT, so a larger document cannot be passed.
  if (dokument.size() > UINT_MAX) {
    throw EConvertError("Odpověď je pro čtení XML příliš velká.");
  }
  ComPtr<IStream> proud = ComPtr<IStream>::Adopt(SHCreateMemStream(
      reinterpret_cast<const BYTE*>(dokument.data()), static_cast<UINT>(dokument.size())));
  if (!proud) {
    throw EConvertError("Odpověď nelze číst: málo paměti.");
  }
  ComPtr<IXmlReader> ctenar;
  HRESULT hr = VytvorCtenar()(kIidXmlReader, reinterpret_cast<void**>(ctenar.Out()), nullptr);
  if (FAILED(hr)) {
    Chyba(hr);
  }
  // No DTD: a document that brings one is refused, so no entity is ever expanded.
  ctenar->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  // The reader's own limit only backs up the exact one below, as it counts levels its own way.
  ctenar->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxHloubka + 2);
  if (FAILED(hr = ctenar->SetInput(proud.Get()))) {
    Chyba(hr);
  }
  std::vector<Prvek> zasobnik;
  Prvek koren;
  bool mameKoren = false;
  XmlNodeType typ;
  std::size_t uzlu = 0;
  // Read returns S_FALSE at the end of the input, which ends the loop without an error; a failure
  // code is handled after the loop.
  while ((hr = ctenar->Read(&typ)) == S_OK) {
    const wchar_t* hodnota = nullptr;
    UINT delka = 0;
    switch (typ) {
    case XmlNodeType_DocumentType:
      // This rejects a DTD even when the property set above did not already stop it.
      throw EConvertError(TextDtd());
    case XmlNodeType_Element: {
      // With 64 elements open, the next start tag throws, whether it is self-closing or not.
      if (zasobnik.size() >= kMaxHloubka) {
        throw EConvertError(TextHloubka());
      }
      UINT atributu = 0;
      ctenar->GetAttributeCount(&atributu);
      // Default attributes count here, though they are skipped below. For example, an element with
      // three attributes adds 4 to the count.
      uzlu += 1 + atributu;
      if (uzlu > kMaxUzlu) {
        throw EConvertError(TextUzlu());
      }
      Prvek p;
      ctenar->GetLocalName(&hodnota, &delka);
      p.jmeno = Text(hodnota, delka);
      ctenar->GetNamespaceUri(&hodnota, &delka);
      p.ns = Text(hodnota, delka);
      const bool prazdny = ctenar->IsEmptyElement();
      for (HRESULT a = ctenar->MoveToFirstAttribute(); a == S_OK;
           a = ctenar->MoveToNextAttribute()) {
        if (ctenar->IsDefault()) {
          continue;
        }
        const wchar_t* jmeno = nullptr;
        UINT delkaJmena = 0;
        ctenar->GetLocalName(&jmeno, &delkaJmena);
        ctenar->GetValue(&hodnota, &delka);
        p.atributy.emplace_back(Text(jmeno, delkaJmena), Text(hodnota, delka));
      }
      // Returns the reader from the last attribute to the element, so the next Read continues
      // after the element.
      ctenar->MoveToElement();
      if (!prazdny) {
        zasobnik.push_back(std::move(p));
        break;
      }
      // An element with no content has no EndElement node, so it is attached here rather than
      // pushed.
      if (zasobnik.empty()) {
        koren = std::move(p);
        mameKoren = true;
      } else {
        zasobnik.back().deti.push_back(std::move(p));
      }
      break;
    }
    case XmlNodeType_Text:
    case XmlNodeType_CDATA:
    case XmlNodeType_Whitespace:
      // Text outside any element is dropped. Text around a child element is joined, so
      // <a>x<b/>y</a> gives the text "xy".
      if (!zasobnik.empty()) {
        ctenar->GetValue(&hodnota, &delka);
        zasobnik.back().text += Text(hodnota, delka);
      }
      break;
    case XmlNodeType_EndElement: {
      Prvek hotovy = std::move(zasobnik.back());
      zasobnik.pop_back();
      if (zasobnik.empty()) {
        koren = std::move(hotovy);
        mameKoren = true;
      } else {
        zasobnik.back().deti.push_back(std::move(hotovy));
      }
      break;
    }
    default:
      break;
    }
  }
  if (FAILED(hr)) {
    Chyba(hr);
  }
  if (!mameKoren) {
    throw EConvertError("Odpověď není platný dokument XML: chybí kořenový prvek.");
  }
  return koren;
}

} // namespace plg::xml
