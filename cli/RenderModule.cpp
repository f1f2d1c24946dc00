// The entry of the module that holds the picture commands: the program asks it for the commands
// that registered themselves in the module's own list (a std::vector<cli::Command>).
#include "Command.h"

extern "C" __attribute__((visibility("default"))) void* ovrin8_cli_picture_commands()
{
    return &cli::Commands();
}
