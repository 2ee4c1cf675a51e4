#include <cstdio>

int main() {
    std::puts("toothtown");
    return 0;
}
