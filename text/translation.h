#pragma once
// Window texts written in plain C++ (the listing, the alarm texts, the
// parameter tables, the file directory's rows). The code keeps the
// Traditional Chinese text as written; the window's language is looked up
// through a function the Qt side installs, so the model needs no Qt and
// tools that install nothing (tolmekctl) print the texts as written.
//
// Tr(context, source) looks a text up at once; TOLMEK_TEXT(context, source)
// only marks a text kept in a table, which is looked up with Tr where it is
// shown. The translation catalogue finds both by these two spellings.
#include <string>

// Marks a text of a table for the catalogue; it stays the text as written.
#define TOLMEK_TEXT(context, source) source

namespace tolmek::text {

// Returns the translation of source in context, as UTF-8; empty when there
// is none. Must be safe to call from any thread.
using TextLookup = std::string (*)(const char* context, const char* source);

// Installs lookup (nullptr: the texts as written) and forgets every
// translation handed out before. Texts returned by Tr earlier are invalid
// after the call, so it belongs to the start-up, before any window exists.
void SetTextLookup(TextLookup lookup);

// The translation of source in context (both UTF-8 literals), or source
// itself when no lookup is installed or it has no translation. The pointer
// stays valid until the next SetTextLookup.
const char* Tr(const char* context, const char* source);

}  // namespace tolmek::text
