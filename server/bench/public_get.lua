-- wrk script of the public GET figure: the path of the URL, again and again
-- on each kept connection. A reply counts as failed unless it is HTTP 200.
-- Prints the same summary line as load_mix.lua.
--
--   wrk -s public_get.lua https://HOST:PORT/PATH

local threads = {}

function setup(thread)
  threads[#threads + 1] = thread
end

function init(args)
  failed = 0
end

function response(status, headers, body)
  if status ~= 200 then
    failed = failed + 1
  end
end

function done(summary, latency, requests)
  local failedReplies = 0
  for _, thread in ipairs(threads) do
    failedReplies = failedReplies + thread:get("failed")
  end
  local e = summary.errors
  local errors = e.connect + e.read + e.write + e.timeout + failedReplies
  io.write(string.format("load: requests %d seconds %.3f p50_ms %.3f p99_ms %.3f errors %d\n",
    summary.requests, summary.duration / 1e6, latency:percentile(50) / 1000, latency:percentile(99) / 1000, errors))
end
