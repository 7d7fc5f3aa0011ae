#include <cstdio>

int main() {
    std::puts("marrowtone-cli");
    return 0;
}
