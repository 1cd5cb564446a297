// Sends three console messages and prints each result on standard output, so a test
// can see where the texts went.
#include <cstdio>

#include "conmsg.h"
#include "texts.h"

int main() {
  std::printf("%d\n", tally::conmsg(tally::text::kGap, 20230401, 20230403));
  std::printf("%d\n", tally::conmsg("plain text, 100%%\n"));
  std::printf("%d\n", tally::conmsg(tally::text::kYearError, 20221201, 2023));
  return 0;
}
