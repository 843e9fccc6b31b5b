// Text that holds a secret (a password, a message that carries one): every buffer it ever had
// is overwritten before its memory goes back to the heap, including the ones a growing string
// leaves behind. Reserve the whole size first where it is known, so that no short text sits
// inside the string object itself.
//
//   TajnyText zprava;
//   zprava.reserve(delka);
//   zprava += heslo;   // ... sent; the destructor wipes it
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace plg {

// Overwrites bytes in a way the compiler may not leave out.
inline void VymazPamet(void* data, std::size_t n) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    p[i] = 0;
  }
}

template <typename T>
struct MazaciAlokator {
  using value_type = T;
  MazaciAlokator() noexcept = default;
  template <typename U>
  MazaciAlokator(const MazaciAlokator<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept {
    VymazPamet(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  bool operator==(const MazaciAlokator<U>&) const noexcept {
    return true;
  }
};

// Smaller texts than this live inside the string object; a secret is reserved beyond it.
inline constexpr std::size_t kMinKapacitaTajneho = 64;

class TajnyText : public std::basic_string<char, std::char_traits<char>, MazaciAlokator<char>> {
  using Zaklad = std::basic_string<char, std::char_traits<char>, MazaciAlokator<char>>;

public:
  TajnyText() { reserve(kMinKapacitaTajneho); }
  explicit TajnyText(std::string_view text) {
    reserve(text.size() < kMinKapacitaTajneho ? kMinKapacitaTajneho : text.size());
    append(text);
  }
  TajnyText(const TajnyText& other) : TajnyText(std::string_view(other)) {}
  TajnyText& operator=(const TajnyText& other) {
    if (this != &other) {
      Vymaz();
      reserve(other.size());
      append(other);
    }
    return *this;
  }
  TajnyText(TajnyText&&) = default;
  TajnyText& operator=(TajnyText&&) = default;
  ~TajnyText() { Vymaz(); }

  // Overwrites the text (the buffer stays, empty).
  void Vymaz() noexcept {
    VymazPamet(data(), capacity());
    clear();
  }
};

} // namespace plg
