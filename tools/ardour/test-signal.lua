ardour {
	["type"]    = "dsp",
	name        = "Corvane Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "Quintrel",
	description = [[Two tones on both channels, computed from the transport position, so that a session's export and the offline renderer start from the same samples: 0.8 sin(2 pi 220 t + c) + 0.3 sin(2 pi 3100 t) on channel c (0, 1), silent while the transport stands.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local rate = 48000

function dsp_init (r)
	rate = r
end

function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling ()
	local t0 = Session:transport_sample ()
	for c = 1, #outs do
		local a = outs[c]:array ()
		for i = 1, n_samples do
			if rolling then
				local t = (t0 + i - 1) / rate
				a[i] = 0.8 * math.sin (2 * math.pi * 220 * t + (c - 1)) + 0.3 * math.sin (2 * math.pi * 3100 * t)
			else
				a[i] = 0
			end
		end
	end
end
