// The whole degree model in one include, for code that uses most of it:
// courses of four kinds with their requisites, study terms, named sets, the
// symbol table and its look-ups, the program-definition record, set limits
// and credit demands, options and configurations. Everything here is
// immutable once built. Code that needs one or two of these includes their
// own headers instead.
#pragma once

#include "model/course.hpp"
#include "model/credit.hpp"
#include "model/error.hpp"
#include "model/hp.hpp"
#include "model/lookup.hpp"
#include "model/options.hpp"
#include "model/schema.hpp"
#include "model/set.hpp"
#include "model/setlimits.hpp"
#include "model/symtab.hpp"
#include "model/when.hpp"
