#pragma once

// Internal: not installed, not part of the API.
//
// The debug check guards every pointer the widgets are about to use. A missing
// object is reported to the developer-warning service with the check's file, line
// and qualified function name, and the caller's failure statement then runs
// (usually a return, inside loops a continue).

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <cstddef>

namespace vantorix::detail {

inline constexpr wchar_t kDebugAuthor[] = L"VantoRixInfo";
/// Date tag of the checks added when the Config operations were revised.
inline constexpr wchar_t kDebugDateRevised[] = L"2020-09-22";
/// Date tag of every other check.
inline constexpr wchar_t kDebugDateOriginal[] = L"2020-05-29";

/// Message of the check that a public operation runs on the GUI thread.
inline constexpr wchar_t kOffGuiThreadMessage[] = L"QThread::currentThread()不是GUI线程";

/// Whether the caller runs on the application's GUI thread. Without an application
/// there is no GUI thread to compare with, and every thread counts as it.
bool OnGuiThread();

VANTORIXINFO_TESTS_EXPORT void ReportMissing(const char* file, int line, const char* function,
                                             const wchar_t* message, const wchar_t* date);

template <std::size_t N> struct FunctionName
{
    char text[N] = {};
};

constexpr bool IsAnonymousScope(const char* s, std::size_t i, std::size_t n)
{
    // Clang spells an anonymous namespace "(anonymous namespace)::"; that
    // parenthesis belongs to the name, not to a parameter list.
    return i + 2 < n && s[i + 1] == 'a' && s[i + 2] == 'n';
}

/// The qualified name inside a compiler's pretty function text: drops the return
/// type, "static", the parameter list and any qualifiers, at compile time.
template <std::size_t N> constexpr FunctionName<N> QualifiedFunctionName(const char (&pretty)[N])
{
    FunctionName<N> out {};
    std::size_t open = N - 1;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const char c = pretty[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (c == '(' && depth == 0 && !IsAnonymousScope(pretty, i, N - 1)) {
            open = i;
            break;
        }
    }
    std::size_t begin = open;
    int parens = 0;
    while (begin > 0) {
        const char c = pretty[begin - 1];
        if (c == ')')
            ++parens;
        else if (c == '(')
            --parens;
        else if (parens == 0 && (c == ' ' || c == '*' || c == '&'))
            break;
        --begin;
    }
    std::size_t k = 0;
    for (std::size_t i = begin; i < open; ++i)
        out.text[k++] = pretty[i];
    return out;
}

} // namespace vantorix::detail

#if defined(_MSC_VER)
#define VANTORIX_CHECK_FUNCTION_NAME_(var) static constexpr const char* var = __FUNCTION__
#define VANTORIX_CHECK_FUNCTION_TEXT_(var) var
#else
#define VANTORIX_CHECK_FUNCTION_NAME_(var)                                                         \
    static constexpr auto var = ::vantorix::detail::QualifiedFunctionName(__PRETTY_FUNCTION__)
#define VANTORIX_CHECK_FUNCTION_TEXT_(var) var.text
#endif

/// Debug check with an explicit date tag; @p onFailure runs after the report.
#define VANTORIX_DEBUG_CHECK_DATED(pointer, message, date, onFailure)                              \
    if (!(pointer)) {                                                                              \
        VANTORIX_CHECK_FUNCTION_NAME_(vantorixCheckFunction_);                                     \
        ::vantorix::detail::ReportMissing(__FILE__, __LINE__,                                      \
                                          VANTORIX_CHECK_FUNCTION_TEXT_(vantorixCheckFunction_),   \
                                          message, date);                                          \
        onFailure;                                                                                 \
    }                                                                                              \
    static_assert(true, "")

/// Debug check with the original date tag.
#define VANTORIX_DEBUG_CHECK(pointer, message, onFailure)                                          \
    VANTORIX_DEBUG_CHECK_DATED(pointer, message, ::vantorix::detail::kDebugDateOriginal, onFailure)

/// Debug check of the revised Config operations.
#define VANTORIX_DEBUG_CHECK_REVISED(pointer, message, onFailure)                                  \
    VANTORIX_DEBUG_CHECK_DATED(pointer, message, ::vantorix::detail::kDebugDateRevised, onFailure)

/// Gives up a public operation called off the GUI thread: the call is reported and
/// @p onFailure runs before anything shared is touched.
#define VANTORIX_GUI_THREAD_CHECK(onFailure)                                                       \
    VANTORIX_DEBUG_CHECK(::vantorix::detail::OnGuiThread(),                                        \
                         ::vantorix::detail::kOffGuiThreadMessage, onFailure)

/// The same in the revised Config operations.
#define VANTORIX_GUI_THREAD_CHECK_REVISED(onFailure)                                               \
    VANTORIX_DEBUG_CHECK_REVISED(::vantorix::detail::OnGuiThread(),                                \
                                 ::vantorix::detail::kOffGuiThreadMessage, onFailure)
