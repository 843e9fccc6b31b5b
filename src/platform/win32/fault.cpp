// Processor faults as C++ exceptions on 64-bit Windows. A vectored exception handler sees the
// fault first; inside a guard it turns the faulting thread's context into a call of a small
// trampoline that throws EExternal. The trampoline's return address is the faulting
// instruction, so the unwinder walks from there through the faulting function's frames and
// their cleanups, exactly as from a call made at that point.
#include "platform/fault.h"

#include "platform/exceptions.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

thread_local int tHloubka = 0;

std::string Hex(ULONG_PTR value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(value));
  return buf;
}

std::string Zprava(DWORD code, ULONG_PTR adresa, ULONG_PTR druh, ULONG_PTR cil) {
  switch (code) {
  case EXCEPTION_ACCESS_VIOLATION:
    return "Access violation at address " + Hex(adresa) + ". " +
           (druh == 1   ? "Write"
            : druh == 8 ? "Execute"
                        : "Read") +
           " of address " + Hex(cil);
  case EXCEPTION_INT_DIVIDE_BY_ZERO:
    return "Division by zero";
  case EXCEPTION_INT_OVERFLOW:
    return "Integer overflow";
  case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    return "Floating point division by zero";
  case EXCEPTION_FLT_OVERFLOW:
    return "Floating point overflow";
  case EXCEPTION_FLT_UNDERFLOW:
    return "Floating point underflow";
  case EXCEPTION_FLT_INVALID_OPERATION:
  case EXCEPTION_FLT_DENORMAL_OPERAND:
  case EXCEPTION_FLT_INEXACT_RESULT:
  case EXCEPTION_FLT_STACK_CHECK:
    return "Invalid floating point operation";
  case EXCEPTION_PRIV_INSTRUCTION:
    return "Privileged instruction";
  case EXCEPTION_ILLEGAL_INSTRUCTION:
    return "Illegal instruction";
  case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    return "Array bounds exceeded";
  default:
    return "External exception " + Hex(code);
  }
}

bool JePorucha(DWORD code) {
  switch (code) {
  case EXCEPTION_ACCESS_VIOLATION:
  case EXCEPTION_INT_DIVIDE_BY_ZERO:
  case EXCEPTION_INT_OVERFLOW:
  case EXCEPTION_FLT_DIVIDE_BY_ZERO:
  case EXCEPTION_FLT_OVERFLOW:
  case EXCEPTION_FLT_UNDERFLOW:
  case EXCEPTION_FLT_INVALID_OPERATION:
  case EXCEPTION_FLT_DENORMAL_OPERAND:
  case EXCEPTION_FLT_INEXACT_RESULT:
  case EXCEPTION_FLT_STACK_CHECK:
  case EXCEPTION_PRIV_INSTRUCTION:
  case EXCEPTION_ILLEGAL_INSTRUCTION:
  case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    return true;
  default:
    return false; // C++ exceptions, breakpoints, stack overflow (no stack left to throw on)
  }
}

} // namespace

// Called by the trampoline with the fault's code and addresses in the argument registers.
extern "C" [[noreturn]] void plgVyhodPoruchu(DWORD code, ULONG_PTR adresa, ULONG_PTR druh,
                                             ULONG_PTR cil) {
  throw plg::EExternal(Zprava(code, adresa, druh, cil));
}

// The trampoline keeps a frame pointer, aligns the stack for the call and never returns; its
// unwind data lets the unwinder continue at the return address the handler pushed.
asm(R"(
  .text
  .p2align 4
  .globl plgTrampolinaPoruchy
  .def plgTrampolinaPoruchy; .scl 2; .type 32; .endef
  .seh_proc plgTrampolinaPoruchy
plgTrampolinaPoruchy:
  pushq %rbp
  .seh_pushreg %rbp
  movq %rsp, %rbp
  .seh_setframe %rbp, 0
  .seh_endprologue
  andq $-16, %rsp
  subq $32, %rsp
  call plgVyhodPoruchu
  int3
  .seh_endproc
)");

extern "C" void plgTrampolinaPoruchy();

namespace {

LONG CALLBACK ObsluhaPoruchy(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& z = *info->ExceptionRecord;
  if (tHloubka <= 0 || !JePorucha(z.ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  CONTEXT& c = *info->ContextRecord;
  const auto adresa = reinterpret_cast<ULONG_PTR>(z.ExceptionAddress);
  c.Rcx = z.ExceptionCode;
  c.Rdx = adresa;
  c.R8 = z.NumberParameters > 0 ? z.ExceptionInformation[0] : 0;
  c.R9 = z.NumberParameters > 1 ? z.ExceptionInformation[1] : 0;
  // A return address one past the faulting instruction's start: the unwinder looks up the
  // address before a return address, which is then the faulting instruction itself.
  c.Rsp -= 8;
  *reinterpret_cast<DWORD64*>(c.Rsp) = c.Rip + 1;
  c.Rip = reinterpret_cast<DWORD64>(&plgTrampolinaPoruchy);
  return EXCEPTION_CONTINUE_EXECUTION;
}

void Nainstaluj() {
  static PVOID handler = AddVectoredExceptionHandler(1, ObsluhaPoruchy);
  (void)handler;
}

} // namespace

namespace plg {

StrazPoruch::StrazPoruch() {
  Nainstaluj();
  ++tHloubka;
}

StrazPoruch::~StrazPoruch() {
  --tHloubka;
}

} // namespace plg
