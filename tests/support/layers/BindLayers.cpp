// Every test program of the system's own code joins the layers as the program's entry does, before
// its first test: what the store and the controller reach above them (the event sink, the
// framework, the services) is there whether or not a test starts the whole program.

#include "core/startup/QBTStartup.h"

namespace {

const bool kLayersBound = [] {
    QBTStartup::BindLayers();
    return true;
}();

} // namespace
