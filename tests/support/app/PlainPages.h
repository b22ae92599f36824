#pragma once

// Suites of the core drive the controller without the pages of the program: each page type gets a
// plain page, so the page controller still makes a page current where a real one would show.

namespace qbt_test {

// Registers a plain container (named "PlainPage_<type>", its tag its type) for every page type.
void RegisterPlainPagesForEveryType();

} // namespace qbt_test
