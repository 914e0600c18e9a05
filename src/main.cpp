#include <cstdio>

int main() {
    std::puts("teko: the station is being built");
    return 0;
}
