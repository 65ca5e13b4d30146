#include "app/run_application.h"

int main() { velmo::app::run_application(); }
