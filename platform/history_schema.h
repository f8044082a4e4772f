#pragma once
// The history file's layout, reached in steps, one per version: a file of an
// earlier version takes the steps it lacks, in one transaction, and its
// version is the number of steps taken. A new layout is a new step at the
// end; a step once released never changes.

#include <initializer_list>
#include <span>

namespace pm {

// The statements of each step, the first step first.
std::span<const std::initializer_list<const char*>> HistorySchemaSteps();

} // namespace pm
