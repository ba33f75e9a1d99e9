#include <cstdio>

namespace bench {
void PrintOutputTable(int argc, char** argv);
}

int main(int argc, char** argv) {
  bench::PrintOutputTable(argc, argv);
  return 0;
}
