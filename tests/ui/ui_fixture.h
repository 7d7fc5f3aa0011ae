// Shared helpers of the station's Qt tests (each test program lists this header).
#pragma once
