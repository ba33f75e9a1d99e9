#include <cstdio>

int main() {
  std::puts("vorlaine-appgen");
  return 0;
}
