// The other half: its source uses the first module.
#pragma once
