#include <cstdio>

int main(int argc, char** argv)
{
    std::fprintf(stderr, "[WinQBT] qbt_controller starting\n");
    return 0;
}
