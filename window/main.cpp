#include <cstdio>

int main() {
  std::puts("odestep: the calculation core is built; the window comes later.");
  return 0;
}
