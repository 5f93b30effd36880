// RIGPROBE.COM: the DOS entry of the rig probe.
int rig_probe_main(int argc, char** argv);

extern "C" int program_main(int argc, char** argv) {
    return rig_probe_main(argc, argv);
}
