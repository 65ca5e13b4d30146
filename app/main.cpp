/*
 * Hands over to run_application, whose result becomes the exit status.
 */
#include "app/run_application.h"

int main() { return velmo::app::run_application(); }
