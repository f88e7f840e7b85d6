#include "core/app.h"

int main(int argc, char** argv) {
  return quenvox::AppMain(argc, argv);
}
