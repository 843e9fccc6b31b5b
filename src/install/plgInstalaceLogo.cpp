#include "install/plgInstalaceLogo.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace plg {

namespace {

constexpr int kSirka = 164;
constexpr int kVyska = 60;

struct Barva {
  std::uint8_t r, g, b;
};

constexpr Barva kBila{255, 255, 255};
// The background, just off white: a window that shows the picture transparent (by the colour
// of its bottom-left pixel) keeps the white of the sheet.
constexpr Barva kPozadi{255, 255, 254};
constexpr Barva kTyrkys{0x10, 0x91, 0x94}; // the colour of the installation's gauge
constexpr Barva kKarton{205, 160, 100};
constexpr Barva kKartonOkraj{140, 95, 45};
constexpr Barva kPaska{235, 205, 150};
constexpr Barva kPaleta{120, 80, 40};
constexpr Barva kTmava{50, 65, 85};

class Platno {
public:
  Platno() : body_(static_cast<std::size_t>(kSirka * kVyska), kPozadi) {}

  void Bod(int x, int y, Barva c) {
    if (x >= 0 && x < kSirka && y >= 0 && y < kVyska) {
      body_[static_cast<std::size_t>(y * kSirka + x)] = c;
    }
  }
  // The rectangle from (x1, y1) to (x2, y2), both corners included.
  void Obdelnik(int x1, int y1, int x2, int y2, Barva c) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        Bod(x, y, c);
      }
    }
  }
  // A cardboard box with its border and the tape down its middle.
  void Krabice(int x1, int y1, int x2, int y2) {
    Obdelnik(x1, y1, x2, y2, kKartonOkraj);
    Obdelnik(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kKarton);
    const int stred = (x1 + x2) / 2;
    Obdelnik(stred - 2, y1 + 1, stred + 2, y2 - 1, kPaska);
  }
  // The bytes of a 24-bit bitmap file: rows from the bottom, each padded to four bytes.
  std::string Bitmapa() const {
    const int radek = (kSirka * 3 + 3) / 4 * 4;
    const std::uint32_t hlavicky = 14 + 40;
    const std::uint32_t data = static_cast<std::uint32_t>(radek * kVyska);
    std::string out;
    auto u16 = [&out](std::uint32_t v) {
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&u16](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    out += "BM";
    u32(hlavicky + data);
    u32(0);
    u32(hlavicky);
    u32(40);
    u32(kSirka);
    u32(kVyska);
    u16(1);
    u16(24);
    u32(0); // no compression
    u32(data);
    u32(2835); // 72 dots per inch
    u32(2835);
    u32(0);
    u32(0);
    for (int y = kVyska - 1; y >= 0; --y) {
      for (int x = 0; x < kSirka; ++x) {
        const Barva c = body_[static_cast<std::size_t>(y * kSirka + x)];
        out += static_cast<char>(c.b);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.r);
      }
      out.append(static_cast<std::size_t>(radek - kSirka * 3), '\0');
    }
    return out;
  }

private:
  std::vector<Barva> body_;
};

std::string NakresliLogo() {
  Platno p;
  // The pallet: deck, three feet and the bottom board.
  p.Obdelnik(4, 48, 68, 51, kPaleta);
  for (int noha : {6, 32, 58}) {
    p.Obdelnik(noha, 52, noha + 7, 55, kPaleta);
  }
  p.Obdelnik(4, 56, 68, 58, kPaleta);
  // Two boxes on the deck and one on top of them.
  p.Krabice(6, 28, 35, 47);
  p.Krabice(37, 28, 66, 47);
  p.Krabice(20, 8, 51, 27);
  // The arrow: off it goes, with two lines of speed.
  p.Obdelnik(76, 26, 98, 33, kTyrkys);
  for (int y = 16; y <= 43; ++y) {
    const int delka = 14 - std::abs(2 * y - 59) / 2;
    p.Obdelnik(98, y, 98 + delka, y, kTyrkys);
  }
  p.Obdelnik(80, 18, 92, 19, kTyrkys);
  p.Obdelnik(80, 40, 92, 41, kTyrkys);
  // The message it goes with: a sheet with a folded corner, a heading and lines of text.
  p.Obdelnik(118, 4, 158, 57, kTyrkys);
  p.Obdelnik(120, 6, 156, 55, kBila);
  for (int i = 0; i < 10; ++i) {
    p.Obdelnik(149 + i, 4 + i, 158, 4 + i, kPozadi); // the corner cut off
    p.Bod(148 + i, 4 + i, kTyrkys);
    p.Bod(148 + i, 13, kTyrkys);
  }
  p.Obdelnik(148, 4, 148, 13, kTyrkys);
  p.Obdelnik(124, 10, 143, 14, kTyrkys);
  int radek = 0;
  for (int y = 20; y <= 50; y += 5) {
    const int delka = radek++ % 3 == 2 ? 16 : 28;
    p.Obdelnik(124, y, 124 + delka, y + 1, kTmava);
  }
  return p.Bitmapa();
}

} // namespace

const std::string& plgLogoInstalace() {
  static const std::string logo = NakresliLogo();
  return logo;
}

} // namespace plg
