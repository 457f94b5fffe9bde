ardour {
	["type"]    = "dsp",
	name        = "Corvane Held Sine",
	category    = "Utility",
	license     = "MIT",
	author      = "Quintrel",
	description = [[One steady tone on both channels, running whether or not the transport rolls (so that a track can bounce it into a region): 0.5 sin(2 pi 220 t), below any threshold the limiter starts from, so that the limiter's output is the tone itself, late by its latency. Any step in an export larger than the tone's own largest step is a splice.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local rate = 48000
local done = 0

function dsp_init (r)
	rate = r
end

function dsp_run (ins, outs, n_samples)
	for c = 1, #outs do
		local a = outs[c]:array ()
		for i = 1, n_samples do
			a[i] = 0.5 * math.sin (2 * math.pi * 220 * ((done + i - 1) % rate) / rate)
		end
	end
	done = (done + n_samples) % rate
end
