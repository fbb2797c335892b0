/* Reads the controller's screen number, register 450, through
 * libtolmek-client: once as a text query and once as a register read.
 * Built as C99 against the installed header and pkg-config file.
 * usage: read_register_450 ADDRESS[:PORT] */
#include <stdint.h>
#include <stdio.h>

#include <tolmek/controller_calls.h>

int main(int argc, char** argv) {
  void* link = NULL;
  char reply[64];
  uint16_t word = 0;
  int32_t status;
  if (argc != 2) {
    fprintf(stderr, "usage: read_register_450 ADDRESS\n");
    return 2;
  }
  status = MC_OpenEth(argv[1], &link);
  if (status != 0) {
    fprintf(stderr, "open: status %d\n", (int)status);
    return 1;
  }
  status = MC_Execute(link, "?modbus_reg(450)", 1000, reply, (uint32_t)sizeof reply);
  if (status != 0) {
    fprintf(stderr, "execute: status %d\n", (int)status);
    return 1;
  }
  printf("%s\n", reply);
  status = MC_GetRegisters(link, 450, 1, &word);
  if (status != 0) {
    fprintf(stderr, "registers: status %d\n", (int)status);
    return 1;
  }
  printf("%u\n", (unsigned)word);
  return MC_Close(link) == 0 ? 0 : 1;
}
