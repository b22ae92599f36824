/*
 * Passes the command line to QBTRunApplication and returns its result as exit code.
 */
#include "core/QBTStartup.h"

int main(int argc, char** argv)
{
    return QBTRunApplication(argc, argv);
}
