// The headless main window of the framework suites serves these suites as well.
#include "../ui/framework/FrameworkFixture.cpp"
